// Extension modules: a module registers itself in the chain of resource
// modules on attach, so its resources are found by number.
#pragma once

#include "afxwin.h"

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized;
  HMODULE hModule;
  HMODULE hResource;
};

class STANDIN_API CDynLinkLibrary : public CObject {
 public:
  // Joins the head of the chain; leaves it when destroyed.
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system = FALSE);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
  CDynLinkLibrary* m_pNextDLL;
};

STANDIN_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
// Deletes the chain entries of this module, or of every module when all is set.
STANDIN_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);
// The first entry of the chain, newest first; walk on with m_pNextDLL.
STANDIN_API CDynLinkLibrary* AfxGetFirstDynLinkLibrary();

// The platform finds a module's entry under this name and exports it.
extern "C" STANDIN_API BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
