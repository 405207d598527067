// Where the debug output (OutputDebugString, TRACE) goes.
#pragma once

#include <cstdio>
#include <string_view>

#include <windows.h>

namespace standin {

// From now on debug output is written to stream as UTF-8; NULL, as at the
// start, drops it.
STANDIN_API void SetDebugOutput(std::FILE* stream);
// True while debug output goes somewhere: whoever sends much of it may skip
// composing text nobody reads.
STANDIN_API bool DebugOutputOn();
// A line of debug output from bytes no wide text can carry (a file name that
// is not UTF-8): escaped as OutputDebugString escapes, bad bytes as \xHH.
STANDIN_API void OutputDebugLine(std::string_view bytes);

}  // namespace standin
