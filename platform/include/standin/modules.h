// What the stand-in knows of loaded modules beyond the Windows calls.
#pragma once

#include <string>

#include <windows.h>

namespace standin {

// Why the last LoadLibraryW of this thread failed, as the loader put it.
STANDIN_API std::string LastLoadError();

// The file a module was loaded from.
STANDIN_API std::string ModulePath(HMODULE module);

}  // namespace standin
