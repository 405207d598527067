// The registry on a real SQLite file in a temporary folder.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <RegistryBase.h>

#include "HostSettings.h"
#include "TempFolder.h"

namespace {

// Drives CRegistryBase against a real SQLite file and checks what a reader sees after missing
// data, rival processes, a killed writer, a damaged file and a held lock. Read and Write each
// build a short-lived object, so a call opens the key, does one thing and closes it; tests that
// need a key held open build the object themselves. Path and timeout come from the shared host
// settings, and failed writes are checked through host::TakeRegistryWriteError.
const wchar_t* const key = L"Software\\searchreg-host\\PageWizard\\searchReg";

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    host::CurrentSettings().registryFile = file_.string();
    // The settings outlast a test and one test lowers this to 100, so it is set anew each time.
    host::CurrentSettings().registryBusyTimeoutMs = 5000;
    // Drains an error left by an earlier test, which would upset the later checks for an empty
    // string.
    host::TakeRegistryWriteError();
  }

  static CString Read(LPCTSTR name, LPCTSTR path = key) {
    CRegistryBase reader(path, HKEY_CURRENT_USER, 0, 1, 0);
    return reader.GetValueString(name, L"(default)", 1);
  }
  static void Write(LPCTSTR name, LPCTSTR value, LPCTSTR path = key) {
    // Destroyed on return, which is when the value becomes visible to a later Read.
    CRegistryBase writer(path, HKEY_CURRENT_USER, 1, 1, 0);
    writer.SetValueString(name, value);
  }

  // Declared before file_, whose initializer uses it: members are initialized in this order.
  TempFolder folder_;
  std::filesystem::path file_ = folder_ / "config/searchreg/registry.sqlite3";
};

TEST_F(Registry, MissingStoreKeyOrValueGivesTheDefault) {
  EXPECT_EQ(Read(L"url"), CString(L"(default)"));
  EXPECT_FALSE(std::filesystem::exists(file_));  // reading creates nothing
  Write(L"url", L"https://www.example.org/");
  EXPECT_TRUE(std::filesystem::exists(file_));  // writing creates the folders, the file and the key
  EXPECT_EQ(Read(L"comment"), CString(L"(default)"));
  EXPECT_EQ(Read(L"url", L"Software\\other"), CString(L"(default)"));
  EXPECT_EQ(host::TakeRegistryWriteError(), "");
}

TEST_F(Registry, KeyPathsAndNamesIgnoreLetterCase) {
  Write(L"url", L"first");
  Write(L"URL", L"second");
  EXPECT_EQ(Read(L"Url"), CString(L"second"));
  EXPECT_EQ(Read(L"url", L"software\\SEARCHREG-HOST\\pagewizard\\SEARCHREG"), CString(L"second"));
  Write(L"comment", L"日本語のコメント \"'; DROP TABLE registry; --");
  EXPECT_EQ(Read(L"comment"), CString(L"日本語のコメント \"'; DROP TABLE registry; --"));
}

TEST_F(Registry, WritesBecomeVisibleWhenTheKeyIsClosed) {
  {
    CRegistryBase writer(key, HKEY_CURRENT_USER, 1, 1, 0);
    writer.SetValueString(L"title", L"My site");
    writer.SetValueString(L"title", L"My site, again");
    EXPECT_EQ(writer.GetValueString(L"title", L"", 1), CString(L"My site, again"));  // its own transaction
    EXPECT_EQ(Read(L"title"), CString(L"(default)"));
  }
  EXPECT_EQ(Read(L"title"), CString(L"My site, again"));
}

TEST_F(Registry, TheStoreKeepsAWriteAheadLog) {
  // The store has to exist first: sqlite3_open on a missing path would start an empty database
  // that is not in WAL mode. The mode is kept in the file, so this separate connection sees it.
  Write(L"url", L"https://www.example.org/");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  sqlite3_finalize(mode);
  sqlite3_close(db);
}

TEST_F(Registry, TwoProcessesWritingAtOnceKeepBothValues) {
  Write(L"seed", L"0");
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    if (children[i] == 0) {
      // The key is opened anew each round, so a child holds it for one write at a time and the
      // other can get in between. Rounds run from 0 to 19, hence the 19 expected for both writers.
      for (int round = 0; round < 20; ++round) {
        CRegistryBase writer(key, HKEY_CURRENT_USER, 1, 1, 0);
        writer.SetValueString((L"writer" + std::to_wstring(i)).c_str(), std::to_wstring(round).c_str());
        usleep(1000);
      }
      // A failed expectation in the child would not reach the parent's result, so the exit status
      // carries it; _exit also skips the exit handlers copied from the parent.
      _exit(host::TakeRegistryWriteError().empty() ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Read(L"writer0"), CString(L"19"));
  EXPECT_EQ(Read(L"writer1"), CString(L"19"));
  EXPECT_EQ(Read(L"seed"), CString(L"0"));
}

TEST_F(Registry, AWriterKilledMidTransactionLosesOnlyItsOwnWrites) {
  Write(L"url", L"committed");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    CRegistryBase writer(key, HKEY_CURRENT_USER, 1, 1, 0);
    writer.SetValueString(L"url", L"uncommitted");
    writer.SetValueString(L"comment", L"uncommitted");
    char signal = 'x';
    (void)!write(ready[1], &signal, 1);
    pause();
    _exit(0);
  }
  char signal;
  // Blocks until the child has made both writes, so the kill lands while its key is still open.
  // SIGKILL runs no destructor, so the child never closes it.
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(Read(L"url"), CString(L"committed"));
  EXPECT_EQ(Read(L"comment"), CString(L"(default)"));
  Write(L"comment", L"after the crash");
  EXPECT_EQ(Read(L"comment"), CString(L"after the crash"));
  EXPECT_EQ(host::TakeRegistryWriteError(), "");
}

TEST_F(Registry, AFileThatIsNotADatabaseReadsAsDefaultAndRefusesWrites) {
  folder_.Write("config/searchreg/registry.sqlite3", std::string(4096, 'x'));
  EXPECT_EQ(Read(L"url"), CString(L"(default)"));
  Write(L"url", L"lost?");
  EXPECT_NE(host::TakeRegistryWriteError().find("registry.sqlite3"), std::string::npos);
  EXPECT_EQ(ReadFile(file_), std::string(4096, 'x'));
}

TEST_F(Registry, AStoreLockedLongerThanTheTimeoutRefusesTheWriteAndKeepsWhatItHas) {
  Write(L"url", L"kept");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // Takes the write lock at once, without changing anything, and holds it until the ROLLBACK.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  host::CurrentSettings().registryBusyTimeoutMs = 100;
  Write(L"url", L"refused");
  EXPECT_NE(host::TakeRegistryWriteError(), "");
  EXPECT_EQ(Read(L"url"), CString(L"kept"));  // readers go on under WAL
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  Write(L"url", L"accepted");
  EXPECT_EQ(Read(L"url"), CString(L"accepted"));
}

}  // namespace
