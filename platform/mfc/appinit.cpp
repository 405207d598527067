// Process start-up of the class library and its application object.
#include <new>

#include <afxwin.h>

namespace {

CWinApp* application = nullptr;

void ThrowMemoryException() { AfxThrowMemoryException(); }

}  // namespace

CWinApp::CWinApp() { application = this; }

CWinApp::~CWinApp() {
  if (application == this) application = nullptr;
}

CWinApp* AfxGetApp() { return application; }

BOOL AfxWinInit() {
  std::set_new_handler(ThrowMemoryException);
  return TRUE;
}
