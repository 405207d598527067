// Process start-up of the class library.
#include <new>

#include <afxwin.h>

namespace {

void ThrowMemoryException() { AfxThrowMemoryException(); }

}  // namespace

BOOL AfxWinInit() {
  std::set_new_handler(ThrowMemoryException);
  return TRUE;
}
