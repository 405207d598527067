// A module that carries the test dialog's resources and joins the resource
// chain on attach, as the plug-in does.
#include <new>

#include <afxdllx.h>

static AFX_EXTENSION_MODULE testDialogModule;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(testDialogModule, instance)) return FALSE;
    new (std::nothrow) CDynLinkLibrary(testDialogModule);
  } else if (reason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(testDialogModule);
  }
  return TRUE;
}
