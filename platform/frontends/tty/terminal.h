// What the terminal's description says of it: whether the dialog can be
// shown at all, whether it has an alternate screen.
#pragma once

#include <string>

namespace standin {

// Why the terminal cannot show a dialog; empty when it can.
std::string TtyRefusal();
// Whether the session has an alternate screen that leaving gives back.
bool HasAlternateScreen();

}  // namespace standin
