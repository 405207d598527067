// Standard output as the program's exit checks it. A stream that failed to
// write keeps only its error flag: once flushed again it no longer tells
// why, so the flushes along the run keep the cause of the first failure.
#pragma once

#include <cstdio>

#include <windows.h>

namespace standin {

// Flushes what was printed on the stream; for standard output a failure's
// cause is kept for the end of the run.
STANDIN_API void FlushOutput(std::FILE* stream);

// Flushes and closes standard output: 0 when all that was printed on it was
// written, else the cause of the first write that failed (-1 when not known).
STANDIN_API int CloseStandardOutput();

}  // namespace standin
