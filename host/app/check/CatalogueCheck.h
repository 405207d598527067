// searchreg-host --check: the template folder checked as the plug-in will
// read it, without a dialog and without publishing.
#pragma once

#include <cstdio>
#include <filesystem>

namespace check {

// Prints each finding and a summary to out; gives the exit status, 0
// without an error and 1 with one.
int CheckCatalogue(const std::filesystem::path& templateFolder, std::FILE* out);

}  // namespace check
