// Choosing the front end.
#include <standin/frontend.h>

#include <dlfcn.h>

#include <filesystem>

#include "frontend.h"

namespace standin {
namespace {

// Until a program chooses, dialogs and message boxes go to the script front
// end with no actions, which prints them on standard output.
[[maybe_unused]] const bool scriptUntilChosen = (InstallFrontEnd(MakeScriptFrontEnd(nullptr, stdout)), true);

// A front end's module, from the folder this library was loaded from; the
// front end it makes is installed. Never unloaded: Qt keeps threads and
// handlers of its own until the process ends.
std::string UseFrontEndModule(const char* name, const char* maker, const std::string& what) {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&UseFrontEndModule), &self) == 0 || self.dli_fname == nullptr)
    return "cannot tell where the front ends are installed";
  std::filesystem::path module = std::filesystem::path(self.dli_fname).parent_path() / name;
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    return "cannot load the " + what + ": " + (error != nullptr ? error : module.string());
  }
  auto make = reinterpret_cast<MakeFrontEndProc>(dlsym(handle, maker));
  if (make == nullptr) return module.string() + " is not the " + what;
  std::string refusal;
  std::unique_ptr<FrontEnd> frontEnd(make(refusal));
  if (frontEnd) InstallFrontEnd(std::move(frontEnd));
  return refusal;
}

}  // namespace

void UseScriptFrontEnd(std::FILE* input, std::FILE* output) { InstallFrontEnd(MakeScriptFrontEnd(input, output)); }

std::string UseTtyFrontEnd() {
  return UseFrontEndModule(SEARCHREG_TTY_MODULE, makeTtyFrontEndName, "terminal front end");
}

std::string UseGuiFrontEnd() {
  return UseFrontEndModule(SEARCHREG_GUI_MODULE, makeGuiFrontEndName, "window front end");
}

bool ScriptFailed() { return ActiveFrontEnd().Failed(); }

int ScriptReadError() { return ActiveFrontEnd().ReadError(); }

}  // namespace standin
