// The front end the windows are shown through: a dialog's modal loop and a
// message box run there. The window model needs no more of it than this;
// the front ends (frontends/) implement it, and install the script front
// end, with no actions, as the library loads.
#pragma once

#include <memory>

#include <windows.h>

namespace standin {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Shows the dialog until it has ended.
  virtual void RunModal(HWND dialog) = 0;
  virtual int ShowMessage(LPCTSTR text, UINT type) = 0;
  virtual bool Failed() const { return false; }
  // The errno of a read of the actions that failed, 0 when none did.
  virtual int ReadError() const { return 0; }
};

FrontEnd& ActiveFrontEnd();
void InstallFrontEnd(std::unique_ptr<FrontEnd> frontEnd);

}  // namespace standin
