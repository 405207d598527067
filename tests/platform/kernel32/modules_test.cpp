// LoadLibraryW calls the module's DllMain on attach and on the last
// FreeLibrary; a zero answer on attach refuses the load.
#include <cstdlib>
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <windows.h>
#include <standin/modules.h>
#include <standin/text.h>

#include "TempFolder.h"

namespace {

// The module under test appends the reason of each DllMain call to the file named by
// TEST_MODULE_LOG, so the variable must be set before a load. In that log "1" is an attach and "0"
// a detach, and their order shows when the loader called in.
class Modules : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TEST_MODULE_LOG", log_.c_str(), 1); }
  void TearDown() override { unsetenv("TEST_MODULE_LOG"); }
  std::string Log() const { return ReadFile(log_); }

  TempFolder folder_;
  // Members are initialised in the order they are declared, so folder_ must stay above log_, which
  // is built from it.
  std::filesystem::path log_ = folder_ / "dllmain.log";
};

TEST_F(Modules, AttachOnFirstLoadDetachOnLastFree) {
  std::wstring path = standin::DecodeUtf8(ACCEPTING_MODULE);
  HMODULE first = LoadLibraryW(path.c_str());
  ASSERT_NE(first, nullptr) << standin::LastLoadError();
  HMODULE second = LoadLibraryW(path.c_str());
  EXPECT_EQ(second, first);
  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(first, "TestModuleAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(first, "NoSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // Two loads give one handle and one attach. Each needs its own FreeLibrary, and only the second
  // of these detaches.
  EXPECT_EQ(Log(), "1\n");

  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(Log(), "1\n");
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(Log(), "1\n0\n");
  // RTLD_NOLOAD returns a handle only for a module that is already loaded, so null proves that it
  // has really left the process.
  EXPECT_EQ(dlopen(ACCEPTING_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr);

  // The handle is gone: freeing it again fails without touching it.
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(Log(), "1\n0\n");
}

TEST_F(Modules, RefusedAttachIsDetachedAndUnloaded) {
  std::wstring path = standin::DecodeUtf8(REFUSING_MODULE);
  EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  // The refusing module answers the attach with zero, yet it still gets a detach call before it is
  // unloaded.
  EXPECT_EQ(Log(), "1\n0\n");
  EXPECT_EQ(dlopen(REFUSING_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(Modules, MissingModuleSaysWhy) {
  EXPECT_EQ(LoadLibraryW(L"/nonexistent/plugin.so"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_NE(standin::LastLoadError().find("/nonexistent/plugin.so"), std::string::npos);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
