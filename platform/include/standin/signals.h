// The signals that ask a program to end (SIGINT, SIGTERM, SIGHUP, SIGQUIT):
// noted instead of ending the process at once, so that the dialog closes as
// its close box would, the terminal is given back as it was, and a page
// being written is finished.
#pragma once

#include <string>

#include <windows.h>

namespace standin {

// From now on those signals are noted. Each is caught once: a second one
// of the same kind ends the process as it would have. SIGPIPE is ignored.
STANDIN_API void CatchEndingSignals();

// The first of them that came, 0 while none has.
STANDIN_API int EndingSignal();

// The signal's name, such as "SIGINT".
STANDIN_API std::string SignalName(int signal);

}  // namespace standin
