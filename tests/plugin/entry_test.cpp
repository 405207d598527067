// The plug-in's contract with the host, through the real searchreg.so
// loaded with LoadLibraryW.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <HostFunctionTable.h>
#include <HostSite.h>
#include <afxdllx.h>
#include <standin/modules.h>
#include <standin/text.h>

#include "HostSettings.h"
#include "TempFolder.h"

namespace {

// The settings are filled in before the module is loaded, and the module stays loaded through the
// test body, so function addresses taken from it stay callable.
class Plugin : public ::testing::Test {
 protected:
  void SetUp() override {
    host::CurrentSettings().templateFolder = standin::DecodeUtf8(folder_.path().string() + "/").c_str();
    host::CurrentSettings().outputFolder = standin::DecodeUtf8((folder_ / "out/").string()).c_str();
    module_ = LoadLibraryW(standin::DecodeUtf8(PLUGIN_PATH).c_str());
    ASSERT_NE(module_, nullptr) << standin::LastLoadError();
    connect_ = reinterpret_cast<SetFunctionAddressProc>(GetProcAddress(module_, "FSetFunctionAddress"));
    ASSERT_NE(connect_, nullptr);
  }
  // GoogleTest calls this even when SetUp ended in a fatal failure, so module_ may still be null
  // here.
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  // ASSERT_* cannot be used in a function that returns a value. If the call fails, the zeroed
  // table yields null, which the caller has to check before running it.
  RunRegistrationForSiteProc Connect() {
    FARPROC table[hostFunctionTableSize] = {};
    EXPECT_EQ(connect_(table, 0, hostInterfaceVersion, hostBuild), 0);
    return reinterpret_cast<RunRegistrationForSiteProc>(table[hostEntryRunRegistrationForSite]);
  }

  TempFolder folder_;
  HMODULE module_ = nullptr;
  SetFunctionAddressProc connect_ = nullptr;
};

// Gives each slot its own non-null value, entry 3 being 0x1003, so that a stray write or a swap
// shows. The values are compared, never called.
FARPROC Sentinel(size_t entry) { return reinterpret_cast<FARPROC>(0x1000 + entry); }

// dladdr finds the loaded object that contains an address and returns 0 when there is none, so a
// sentinel or null gives false before dli_fname is read.
bool InPlugin(FARPROC function) {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(function), &info) != 0 &&
         std::string(info.dli_fname).find("searchreg.so") != std::string::npos;
}

TEST_F(Plugin, SetFunctionAddressChecksItsArgumentsInOrder) {
  struct Case {
    bool table;
    int version;
    int build;
    int result;
  };
  // The rows with two wrong arguments fix the order of the checks: no table with version 0 gives
  // 1, so the version comes first; no table with build 93 gives 2, so the table comes before the
  // build. Build 1000 passes, so 94 is a minimum.
  const Case cases[] = {
      {true, 1, 94, 0},  {true, 1, 1000, 0}, {true, 1, 93, 3}, {true, 1, -5, 3},  {false, 1, 94, 2},
      {false, 0, 94, 1}, {true, 2, 94, 1},   {true, 0, 10, 1}, {false, 1, 93, 2},
  };
  for (const Case& c : cases) {
    for (INT_PTR reserved : {INT_PTR{0}, INT_PTR{-1}, INT_PTR{0x7fff}}) {
      SCOPED_TRACE(testing::Message() << "table " << c.table << ", version " << c.version << ", build " << c.build
                                      << ", reserved " << reserved);
      // Filled anew for each call, so entries written by an earlier accepted call cannot pass for
      // this one's.
      FARPROC table[hostFunctionTableSize];
      for (size_t i = 0; i < hostFunctionTableSize; ++i) table[i] = Sentinel(i);
      EXPECT_EQ(connect_(c.table ? table : nullptr, reserved, c.version, c.build), c.result);
      for (size_t i = 0; i < hostFunctionTableSize; ++i) {
        // An accepted call writes exactly these two entries; a refused one must leave the whole
        // table as it was.
        bool written = c.result == 0 && (i == hostEntryRunRegistrationForSite || i == hostEntryRunRegistration);
        if (written)
          EXPECT_TRUE(InPlugin(table[i])) << "entry " << i;
        else
          EXPECT_EQ(table[i], Sentinel(i)) << "entry " << i;
      }
      if (c.result == 0) {
        EXPECT_NE(table[hostEntryRunRegistrationForSite], table[hostEntryRunRegistration]);
      }
    }
  }
}

TEST_F(Plugin, ConnectingAgainWritesTheSameEntries) {
  FARPROC first[hostFunctionTableSize] = {};
  FARPROC second[hostFunctionTableSize] = {};
  ASSERT_EQ(connect_(first, 0, hostInterfaceVersion, hostBuild), 0);
  ASSERT_EQ(connect_(second, 0, hostInterfaceVersion, hostBuild), 0);
  EXPECT_EQ(first[hostEntryRunRegistrationForSite], second[hostEntryRunRegistrationForSite]);
  EXPECT_EQ(first[hostEntryRunRegistration], second[hostEntryRunRegistration]);
}

// Answers the plug-in's queries and counts them.
class RecordingSite : public CHostSite {
 public:
  RecordingSite(CString url, CString alternateUrl) : url_(url), alternateUrl_(alternateUrl) {}
  CString getAlternateUrl() override {
    ++alternateUrlCalls;
    return alternateUrl_;
  }
  CString getUrl() override {
    ++urlCalls;
    return url_;
  }
  CString getComment() override {
    ++commentCalls;
    return L"a comment";
  }
  int urlCalls = 0;
  int alternateUrlCalls = 0;
  int commentCalls = 0;

 private:
  CString url_;
  CString alternateUrl_;
};

TEST_F(Plugin, RunForSiteAsksForTheAlternateUrlOnlyWhenTheUrlIsEmpty) {
  RunRegistrationForSiteProc run = Connect();
  ASSERT_NE(run, nullptr);
  struct Case {
    const wchar_t* url;
    int alternateUrlCalls;
  };
  // A single space counts as a URL, so the alternate one is not asked for.
  for (Case c : {Case{L"https://www.example.org/", 0}, Case{L"", 1}, Case{L" ", 0}}) {
    RecordingSite site(c.url, L"https://alt.example.org/");
    run(&site);
    EXPECT_EQ(site.urlCalls, 1);
    EXPECT_EQ(site.alternateUrlCalls, c.alternateUrlCalls) << "url \"" << standin::EncodeUtf8(c.url) << '"';
    EXPECT_EQ(site.commentCalls, 1);
  }
  run(nullptr);  // no site object: a run with empty defaults
}

// Compares handles by value without using them, so it may be given a module that has already been
// freed.
bool InResourceChain(HMODULE module) {
  for (CDynLinkLibrary* library = AfxGetFirstDynLinkLibrary(); library != nullptr; library = library->m_pNextDLL)
    if (library->m_hModule == module) return true;
  return false;
}

TEST_F(Plugin, JoinsTheResourceChainWhileLoaded) {
  EXPECT_TRUE(InResourceChain(module_));
  ASSERT_TRUE(FreeLibrary(module_));
  EXPECT_FALSE(InResourceChain(module_));
  // Keeps TearDown from freeing the module a second time.
  module_ = nullptr;
}

}  // namespace
