// Module attach and detach, and the export through which the host collects
// the entry points.
#include "stdafx.h"

#include <new>

#include <HostFunctionTable.h>

#include "RegistrationRun.h"

// Zero-filled at load; no constructor runs.
static AFX_EXTENSION_MODULE searchRegModule;

extern "C" int APIENTRY DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(searchRegModule, hInstance)) return 0;
    // The chain owns the library object and deletes it on detach; without
    // it the module still runs, only its resources are not found.
    new (std::nothrow) CDynLinkLibrary(searchRegModule);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(searchRegModule);
  }
  return 1;
}

// The oldest host build whose table has the entries filled here.
static const int oldestHostBuild = 94;

extern "C" __declspec(dllexport) int WINAPI
    FSetFunctionAddress(FARPROC* table, INT_PTR reserved, int interfaceVersion, int hostBuild) {
  if (interfaceVersion != hostInterfaceVersion) return 1;
  if (table == NULL) return 2;
  if (hostBuild < oldestHostBuild) return 3;
  table[hostEntryRunRegistrationForSite] = reinterpret_cast<FARPROC>(&runRegistrationForSite);
  table[hostEntryRunRegistration] = reinterpret_cast<FARPROC>(&runRegistration);
  return 0;
}
