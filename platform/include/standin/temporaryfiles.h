// The temporary files a file is written to beside its destination before it
// takes the destination's place. They have one form, ".searchreg-XXXXXX.tmp",
// whatever the destination's name, so that any name a folder takes fits and
// what a killed process left is known for ours.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace standin {

// A new file of that form in the destination's folder, open for writing,
// its path in temporary; -1 with errno when none can be made.
STANDIN_API int CreateTemporaryBeside(const std::string& destination, std::string& temporary);

// True when a file name has the form of those temporary files.
STANDIN_API bool IsTemporaryName(std::string_view name);

}  // namespace standin
