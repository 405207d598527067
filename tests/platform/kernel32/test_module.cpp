// A module for the loader tests: logs every DllMain call to the file named
// by TEST_MODULE_LOG, and refuses the load when built with REFUSE_ATTACH.
#include <cstdio>
#include <cstdlib>

#include <afxdllx.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (const char* log = std::getenv("TEST_MODULE_LOG")) {
    if (FILE* file = std::fopen(log, "a")) {
      std::fprintf(file, "%u\n", reason);
      std::fclose(file);
    }
  }
#ifdef REFUSE_ATTACH
  return reason != DLL_PROCESS_ATTACH;
#else
  return TRUE;
#endif
}

extern "C" __declspec(dllexport) int TestModuleAnswer() { return 42; }
