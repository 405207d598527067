// The chain of resource modules that extension modules join on attach.
#include <mutex>

#include <afxdllx.h>

namespace {

// Keeps a linked list of the attached libraries, newest first. Constructing a CDynLinkLibrary
// links it in and destroying it takes it out, with chainLock guarding the head and the links.
// AfxInitExtensionModule must fill the state first, since the constructor copies its handles.
std::mutex chainLock;
CDynLinkLibrary* firstLibrary = nullptr;

}  // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module) {
  if (module == NULL) return FALSE;
  // A repeated call keeps the handles of the first.
  if (state.bInitialized) return TRUE;
  state.hModule = module;
  state.hResource = module;
  state.bInitialized = TRUE;
  return TRUE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(system), m_pNextDLL(nullptr) {
  std::lock_guard guard(chainLock);
  m_pNextDLL = firstLibrary;
  firstLibrary = this;
}

CDynLinkLibrary::~CDynLinkLibrary() {
  std::lock_guard guard(chainLock);
  // Walking the links rather than the nodes lets the head be unlinked like any other.
  for (CDynLinkLibrary** link = &firstLibrary; *link != nullptr; link = &(*link)->m_pNextDLL) {
    if (*link != this) continue;
    *link = m_pNextDLL;
    break;
  }
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all) {
  if (!state.bInitialized) return;
  for (;;) {
    CDynLinkLibrary* doomed = nullptr;
    {
      std::lock_guard guard(chainLock);
      for (CDynLinkLibrary* library = firstLibrary; library != nullptr; library = library->m_pNextDLL) {
        // With all set, libraries of other modules are deleted too.
        if (all || library->m_hModule == state.hModule) {
          doomed = library;
          break;
        }
      }
    }
    if (doomed == nullptr) break;
    // Deleted after the lock is released, because the destructor takes chainLock itself and would
    // deadlock; the search then restarts from the head.
    delete doomed;
  }
  state.bInitialized = FALSE;
}

CDynLinkLibrary* AfxGetFirstDynLinkLibrary() {
  std::lock_guard guard(chainLock);
  return firstLibrary;
}
