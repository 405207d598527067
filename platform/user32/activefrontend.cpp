// The installed front end, and the message box shown through it.
#include "activefrontend.h"

namespace standin {
namespace {

std::unique_ptr<FrontEnd>& Installed() {
  static auto* installed = new std::unique_ptr<FrontEnd>;  // lives as long as the process
  return *installed;
}

}  // namespace

FrontEnd& ActiveFrontEnd() { return *Installed(); }

void InstallFrontEnd(std::unique_ptr<FrontEnd> frontEnd) { Installed() = std::move(frontEnd); }

}  // namespace standin

int WINAPI MessageBoxW(HWND, LPCWSTR text, LPCWSTR, UINT type) {
  return standin::ActiveFrontEnd().ShowMessage(text, type);
}
