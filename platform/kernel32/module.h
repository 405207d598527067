// A loaded module as the stand-in keeps it.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

struct HINSTANCE__ {
  void* library;
  std::string path;
  int references;
  bool resourcesRead = false;
  std::string_view resources;  // the module's .rsrc section, in its mapped image
};
