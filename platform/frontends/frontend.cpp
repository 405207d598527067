// Choosing the front end.
#include <standin/frontend.h>

#include <dlfcn.h>

#include <filesystem>

#include "frontend.h"
#include "terminal.h"

namespace standin {
namespace {

// Until a program chooses, dialogs and message boxes go to the script front
// end with no actions, which prints them on standard output.
[[maybe_unused]] const bool scriptUntilChosen = (InstallFrontEnd(MakeScriptFrontEnd(nullptr, stdout)), true);

}  // namespace

void UseScriptFrontEnd(std::FILE* input, std::FILE* output) { InstallFrontEnd(MakeScriptFrontEnd(input, output)); }

std::string UseTtyFrontEnd() {
  std::string refusal = TtyRefusal();
  if (refusal.empty()) InstallFrontEnd(MakeTtyFrontEnd());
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
  if (gui) InstallFrontEnd(std::move(gui));
  return refusal;
}

bool ScriptFailed() { return ActiveFrontEnd().Failed(); }

}  // namespace standin
