// Where the debug output (OutputDebugString, TRACE) goes.
#pragma once

#include <cstdio>

#include <windows.h>

namespace standin {

// From now on debug output is written to stream as UTF-8; NULL, as at the
// start, drops it.
STANDIN_API void SetDebugOutput(std::FILE* stream);
// True while debug output goes somewhere: whoever sends much of it may skip
// composing text nobody reads.
STANDIN_API bool DebugOutputOn();

}  // namespace standin
