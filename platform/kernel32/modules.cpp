// Module loading over dlopen. Loading a module calls its DllMain with
// DLL_PROCESS_ATTACH once; the last FreeLibrary calls it with
// DLL_PROCESS_DETACH before the module leaves the process. A refused attach
// is followed by DLL_PROCESS_DETACH too, as Windows' loader does it.
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

#include <standin/modules.h>
#include <standin/paths.h>
#include <windows.h>

#include "module.h"

namespace {

typedef BOOL(WINAPI* EntryPoint)(HINSTANCE, DWORD, LPVOID);

std::recursive_mutex modulesLock;
std::map<void*, HINSTANCE__*>& LoadedModules() {
  static auto* modules = new std::map<void*, HINSTANCE__*>;  // lives as long as the process
  return *modules;
}

// A handle is looked up before it is read: one already freed is only an
// address, never dereferenced.
bool IsLoaded(HMODULE module) {
  for (const auto& [library, loaded] : LoadedModules())
    if (loaded == module) return true;
  return false;
}
thread_local std::string lastLoadError;

EntryPoint EntryOf(HMODULE module) { return reinterpret_cast<EntryPoint>(dlsym(module->library, "DllMain")); }

}  // namespace

HMODULE WINAPI LoadLibraryW(LPCWSTR fileName) {
  std::lock_guard guard(modulesLock);
  std::string path = standin::NativePath(fileName);
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    lastLoadError = reason == nullptr ? "cannot load " + path : reason;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return NULL;
  }
  auto known = LoadedModules().find(library);
  if (known != LoadedModules().end()) {
    ++known->second->references;
    dlclose(library);  // the module keeps the reference it took first
    return known->second;
  }
  auto* module = new HINSTANCE__{library, path, 1, false, {}};
  LoadedModules()[library] = module;
  EntryPoint entry = EntryOf(module);
  if (entry != nullptr && !entry(module, DLL_PROCESS_ATTACH, nullptr)) {
    entry(module, DLL_PROCESS_DETACH, nullptr);
    LoadedModules().erase(library);
    dlclose(library);
    delete module;
    lastLoadError = path + ": its initialisation refused the load";
    SetLastError(ERROR_DLL_INIT_FAILED);
    return NULL;
  }
  return module;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  if (module == NULL || procName == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* symbol = dlsym(module->library, procName);
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL WINAPI FreeLibrary(HMODULE module) {
  std::lock_guard guard(modulesLock);
  if (module == NULL || !IsLoaded(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--module->references > 0) return TRUE;
  if (EntryPoint entry = EntryOf(module)) entry(module, DLL_PROCESS_DETACH, nullptr);
  LoadedModules().erase(module->library);
  dlclose(module->library);
  delete module;
  return TRUE;
}

namespace standin {

std::string LastLoadError() { return lastLoadError; }

}  // namespace standin
