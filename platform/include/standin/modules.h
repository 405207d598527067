// What the stand-in knows of loaded modules beyond the Windows calls.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace standin {

// Why the last LoadLibraryW of this thread failed, as the loader put it.
STANDIN_API std::string LastLoadError();

// The module's compiled resources (the bytes of a .res file), empty when it
// has none.
STANDIN_API std::string_view ModuleResources(HMODULE module);

}  // namespace standin
