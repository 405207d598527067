// The active front end.
#include <standin/frontend.h>

#include <dlfcn.h>

#include <filesystem>

#include <afxwin.h>

#include "frontend.h"
#include "terminal.h"

namespace standin {
namespace {

std::unique_ptr<FrontEnd>& Active() {
  static auto* active = new std::unique_ptr<FrontEnd>;  // lives as long as the process
  return *active;
}

}  // namespace

FrontEnd& ActiveFrontEnd() {
  if (!Active()) Active() = MakeScriptFrontEnd(nullptr, stdout);
  return *Active();
}

void UseScriptFrontEnd(std::FILE* input, std::FILE* output) { Active() = MakeScriptFrontEnd(input, output); }

std::string UseTtyFrontEnd() {
  std::string refusal = TtyRefusal();
  if (refusal.empty()) Active() = MakeTtyFrontEnd();
  return refusal;
}

// The module is never unloaded: Qt keeps threads and handlers of its own
// until the process ends.
std::string UseGuiFrontEnd() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&UseGuiFrontEnd), &self) == 0 || self.dli_fname == nullptr)
    return "cannot tell where the front ends are installed";
  std::filesystem::path module = std::filesystem::path(self.dli_fname).parent_path() / SEARCHREG_GUI_MODULE;
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    return std::string("cannot load the window front end: ") + (error != nullptr ? error : module.string());
  }
  auto make = reinterpret_cast<MakeGuiFrontEndProc>(dlsym(handle, makeGuiFrontEndName));
  if (make == nullptr) return module.string() + " is not the window front end";
  std::string refusal;
  std::unique_ptr<FrontEnd> gui(make(refusal));
  if (gui) Active() = std::move(gui);
  return refusal;
}

bool ScriptFailed() { return Active() && Active()->Failed(); }

}  // namespace standin

int AfxMessageBox(LPCTSTR text, UINT type, UINT) { return standin::ActiveFrontEnd().ShowMessage(text, type); }
