// The registry on a real SQLite file in a temporary folder.
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <KzcFolderLock.h>
#include <RegistryBase.h>
#include <standin/lettercase.h>
#include <standin/text.h>

#include "HostSettings.h"
#include "TempFolder.h"

namespace {

const wchar_t* const key = L"Software\\searchreg-host\\PageWizard\\searchReg";

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    host::CurrentSettings().registryFile = file_.string();
    // Processes that write at once wait their turn; on a loaded machine
    // that can take seconds. Tests of the timeout set their own.
    host::CurrentSettings().registryBusyTimeoutMs = 60000;
    host::TakeRegistryWriteError();
  }

  static CString Read(LPCTSTR name, LPCTSTR path = key) {
    CRegistryBase reader(path, HKEY_CURRENT_USER, 0, 1, 0);
    return reader.GetValueString(name, L"(default)", 1);
  }
  static void Write(LPCTSTR name, LPCTSTR value, LPCTSTR path = key) {
    CRegistryBase writer(path, HKEY_CURRENT_USER, 1, 1, 0);
    writer.SetValueString(name, value);
  }

  // What "PRAGMA name" says of the store, as another SQLite program sees it.
  std::string Pragma(const char* name) const {
    sqlite3* db = nullptr;
    sqlite3_stmt* pragma = nullptr;
    std::string said;
    if (sqlite3_open(file_.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, ("PRAGMA " + std::string(name)).c_str(), -1, &pragma, nullptr) == SQLITE_OK &&
        sqlite3_step(pragma) == SQLITE_ROW)
      said = reinterpret_cast<const char*>(sqlite3_column_text(pragma, 0));
    sqlite3_finalize(pragma);
    sqlite3_close(db);
    return said;
  }

  TempFolder folder_;
  std::filesystem::path file_ = folder_ / "config/searchreg/registry.sqlite3";
};

// Waits for the pipe's other end to write a byte.
void Await(int pipeEnd) {
  char signal;
  ASSERT_EQ(read(pipeEnd, &signal, 1), 1);
}

void Signal(int pipeEnd) { (void)!write(pipeEnd, "x", 1); }

// Ends a child process once its writes are done: status 0 when all were
// stored, else 1 with the reason on standard error.
[[noreturn]] void ExitWithWriteError() {
  std::string error = host::TakeRegistryWriteError();
  if (!error.empty()) std::fprintf(stderr, "process %d: %s\n", static_cast<int>(getpid()), error.c_str());
  _exit(error.empty() ? 0 : 1);
}

bool ExitedWell(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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

TEST_F(Registry, NamesDifferingInTheCaseOfAnyLetterAreOneValue) {
  const std::pair<const wchar_t*, const wchar_t*> names[] = {
      {L"Äpfel", L"äPFEL"}, {L"σοφία", L"ΣΟΦΊΑ"}, {L"Имя", L"иМЯ"}};
  for (const auto& [first, second] : names) {
    Write(first, L"first");
    Write(second, L"second");
    EXPECT_EQ(Read(first), CString(L"second")) << first;
    CRegistryBase writer(key, HKEY_CURRENT_USER, 1, 1, 0);
    writer.SetValueString(first, L"pending");
    EXPECT_EQ(writer.GetValueString(second, L"", 1), CString(L"pending")) << first;
  }
  Write(L"url", L"kept", L"Software\\Ärger");
  EXPECT_EQ(Read(L"URL", L"SOFTWARE\\ärger"), CString(L"kept"));
}

// Many names, ASCII and not, sharing their starts and differing in case
// before and after the first letter beyond ASCII: each written again in
// upper case replaces its row, so the store's order holds for all of them.
TEST_F(Registry, ManyNamesOfSharedStartsEachKeepOneRowWhateverTheirCase) {
  std::vector<std::wstring> names;
  for (int i = 0; i < 120; ++i) {
    std::wstring number = std::to_wstring(i);
    for (const wchar_t* form : {L"Key", L"key_", L"kÉy", L"KEYä"}) names.push_back(form + number + L"z");
  }
  {
    CRegistryBase writer(key, HKEY_CURRENT_USER, 1, 1, 0);
    for (const std::wstring& name : names) writer.SetValueString(name.c_str(), L"first");
  }
  {
    CRegistryBase writer(key, HKEY_CURRENT_USER, 1, 1, 0);
    for (const std::wstring& name : names) writer.SetValueString(standin::UpperCase(name).c_str(), name.c_str());
  }
  EXPECT_EQ(host::TakeRegistryWriteError(), "");
  for (const std::wstring& name : names) EXPECT_EQ(Read(name.c_str()), CString(name.c_str()));
  sqlite3* store = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &store), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(store, "SELECT count(*) FROM registry", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), static_cast<int>(names.size()));
  sqlite3_finalize(count);
  sqlite3_close(store);
}

// A store as earlier versions left it: SQLite's own NOCASE, which folds
// ASCII only, ordered its index, so "ä" sorts after "Å" there and "Äpfel"
// and "äpfel" are two rows.
TEST_F(Registry, AStoreIndexedBySqlitesOwnNoCaseReadsAndWrites) {
  std::filesystem::create_directories(file_.parent_path());
  sqlite3* old = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &old), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(old,
                         "PRAGMA journal_mode=WAL; CREATE TABLE registry(key TEXT NOT NULL COLLATE NOCASE, "
                         "name TEXT NOT NULL COLLATE NOCASE, value TEXT NOT NULL, PRIMARY KEY(key, name))",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::vector<std::wstring> names;
  for (wchar_t c : std::wstring(L"àÁâÃäÅæÇèÉ")) names.push_back(std::wstring(L"f") + c);
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(old, "INSERT INTO registry VALUES(?1, ?2, ?3)", -1, &insert, nullptr), SQLITE_OK);
  auto insertRow = [&](const std::wstring& name, const std::wstring& value) {
    std::string path = standin::EncodeUtf8(key), utf8Name = standin::EncodeUtf8(name),
                utf8Value = standin::EncodeUtf8(value);
    sqlite3_bind_text(insert, 1, path.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, utf8Name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, utf8Value.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  };
  for (const std::wstring& name : names) insertRow(name, name + L"!");
  insertRow(L"Äpfel", L"older");
  insertRow(L"äpfel", L"newer");
  sqlite3_finalize(insert);
  sqlite3_close(old);

  auto expectEveryValue = [&](const wchar_t* apples) {
    for (const std::wstring& name : names) EXPECT_EQ(Read(name.c_str()), CString((name + L"!").c_str())) << name;
    EXPECT_EQ(Read(L"Äpfel"), CString(apples));
    EXPECT_EQ(Read(L"ÄPFEL"), CString(apples));
  };
  expectEveryValue(L"newer");  // the row made last
  Write(L"comment", L"stored");
  EXPECT_EQ(host::TakeRegistryWriteError(), "");
  expectEveryValue(L"newer");
  Write(L"äPfEl", L"third");
  Write(L"FÄ", L"fä!");
  expectEveryValue(L"third");
  EXPECT_EQ(Read(L"comment"), CString(L"stored"));

  // Any SQLite still reads the file, and it holds one row per name.
  ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &old, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(old, "SELECT count(*) FROM registry", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), static_cast<int>(names.size()) + 2);  // the apples and the comment
  sqlite3_finalize(count);
  sqlite3_close(old);
}

// Stores whose table another program made as the layout plainly reads,
// without COLLATE NOCASE: such a table can hold one value in rows of several
// spellings of its key path or name, and the reads take the row made last.
// After an OK the next read gives what was entered, whichever row that was.
TEST_F(Registry, AnOkIntoAStoreThatKeepsSpellingsApartIsWhatTheNextReadGives) {
  const std::wstring path = key;
  const std::wstring lowerPath = L"software\\searchreg-host\\pagewizard\\searchreg";
  const std::wstring upperPath = L"SOFTWARE\\SEARCHREG-HOST\\PAGEWIZARD\\SEARCHREG";
  struct Row {
    std::wstring key, name, value;
  };
  struct Case {
    const char* what;
    std::vector<Row> rows;  // in the order made
    std::wstring okPath;
    std::vector<std::pair<std::wstring, std::wstring>> ok;  // one OK's values, in the order written
    bool writtenBefore;  // an earlier OK has marked the store as in the case rule's order
  };
  const Case cases[] = {
      {"the name's row older than another spelling's",
       {{path, L"Title", L"old-Title"}, {path, L"title", L"newer-title"}},
       path,
       {{L"Title", L"entered-now"}},
       false},
      {"the same, in a store written before",
       {{path, L"Title", L"old-Title"}, {path, L"title", L"newer-title"}},
       path,
       {{L"Title", L"entered-now"}},
       true},
      {"the key path's row older than another spelling's",
       {{path, L"Title", L"old"}, {lowerPath, L"Title", L"newer"}},
       path,
       {{L"Title", L"entered-now"}},
       false},
      {"both spellings other than the one written",
       {{upperPath, L"TITLE", L"old"}, {lowerPath, L"title", L"newer"}},
       path,
       {{L"Title", L"entered-now"}},
       false},
      {"a letter beyond ASCII",
       {{path, L"Äpfel", L"old"}, {path, L"äpfel", L"newer"}, {path, L"ÄPFEL", L"newest"}},
       path,
       {{L"Äpfel", L"entered-now"}},
       false},
      {"a key path with a letter beyond ASCII",
       {{path + L"\\Ärger", L"Title", L"old"}, {path + L"\\ärger", L"Title", L"newer"}},
       path + L"\\Ärger",
       {{L"Title", L"entered-now"}},
       false},
      {"two spellings in one OK, the later one counting",
       {{path, L"Title", L"old"}, {path, L"title", L"newer"}},
       path,
       {{L"title", L"first"}, {L"Title", L"entered-now"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file_.parent_path());
    std::filesystem::create_directories(file_.parent_path());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TABLE registry(key TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL, "
                           "PRIMARY KEY(key, name))",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    if (c.writtenBefore) {
      ASSERT_EQ(sqlite3_exec(other, "PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "INSERT INTO registry VALUES(?1, ?2, ?3)", -1, &insert, nullptr), SQLITE_OK);
    std::vector<Row> rows = c.rows;
    rows.push_back({path, L"comment", L"kept"});
    rows.push_back({L"Software\\other", L"Title", L"elsewhere"});
    for (const Row& row : rows) {
      for (const auto& [index, text] : {std::pair{1, &row.key}, std::pair{2, &row.name}, std::pair{3, &row.value}}) {
        std::string utf8 = standin::EncodeUtf8(*text);
        sqlite3_bind_text(insert, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
      }
      EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(other);
    {
      CRegistryBase writer(c.okPath.c_str(), HKEY_CURRENT_USER, 1, 1, 0);
      for (const auto& [name, value] : c.ok) writer.SetValueString(name.c_str(), value.c_str());
    }
    EXPECT_EQ(host::TakeRegistryWriteError(), "");
    const std::wstring& name = c.ok.back().first;
    EXPECT_STREQ(Read(name.c_str(), c.okPath.c_str()), L"entered-now");
    EXPECT_STREQ(Read(standin::UpperCase(name).c_str(), standin::UpperCase(c.okPath).c_str()), L"entered-now");
    EXPECT_STREQ(Read(L"comment"), L"kept");
    EXPECT_STREQ(Read(L"Title", L"Software\\other"), L"elsewhere");
    // The value is in one row: no other spelling is left for a reader to take.
    ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT count(*) FROM registry", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 3);  // and the two of other names and keys
    sqlite3_finalize(count);
    sqlite3_close(other);
  }
}

// A store of many values that this version has not written yet (another
// SQLite program's, an earlier version's) opens in time linear in its rows,
// as one it has written does; the dialog reads each value through a key of
// its own.
TEST_F(Registry, AStoreOfManyValuesIsReadInOnePassWhateverWroteIt) {
  const int count = 50000;
  std::filesystem::create_directories(file_.parent_path());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other,
                         "CREATE TABLE registry(key TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE, "
                         "value TEXT NOT NULL, PRIMARY KEY(key, name)); BEGIN",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "INSERT INTO registry VALUES(?1, ?2, ?3)", -1, &insert, nullptr), SQLITE_OK);
  std::string path = standin::EncodeUtf8(key);
  auto insertRow = [&](const std::string& name, const std::string& value) {
    sqlite3_bind_text(insert, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  };
  for (int i = 0; i < count; ++i) insertRow("p" + std::to_string(i), "v" + std::to_string(i));
  insertRow("nul", std::string("before\0after", 12));
  sqlite3_finalize(insert);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  const std::pair<const char*, std::function<void()>> writers[] = {
      {"another program", [] {}},
      {"this version, after one OK", [] { Write(L"comment", L"stored"); }},
  };
  for (const auto& [what, write] : writers) {
    SCOPED_TRACE(what);
    write();
    ASSERT_EQ(host::TakeRegistryWriteError(), "");
    auto started = std::chrono::steady_clock::now();
    int right = 0;
    for (int i = 0; i < count; ++i)
      right += Read(standin::DecodeUtf8("p" + std::to_string(i)).c_str()) ==
               CString(standin::DecodeUtf8("v" + std::to_string(i)).c_str());
    EXPECT_EQ(right, count);
    // A scan a value takes minutes here.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 60.0);
    // A value holding NUL would come back cut: it is not used, and said.
    EXPECT_EQ(Read(L"nul"), CString(L"(default)"));
    EXPECT_EQ(host::TakeWarnings(), std::vector<std::string>{"the remembered value of nul in " + file_.string() +
                                                             " holds a NUL character and was not used"});
  }
}

// The store goes to the user's home, never to a folder relative to where
// the program was started.
TEST(RegistryFile, IsInTheUsersHomeWhateverTheEnvironmentSays) {
  std::string home = getpwuid(geteuid())->pw_dir;
  const char* const savedNames[] = {"HOME", "XDG_CONFIG_HOME"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* name : savedNames) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value == nullptr ? std::nullopt : std::optional<std::string>(value));
  }
  struct Case {
    const char* home;  // nullptr: unset
    const char* config;
    std::string file;
  };
  const Case cases[] = {
      {"/h/me", nullptr, "/h/me/.config/searchreg/registry.sqlite3"},
      {"/h/me", "/x/cfg", "/x/cfg/searchreg/registry.sqlite3"},
      {"/h/me", "relative/cfg", "/h/me/.config/searchreg/registry.sqlite3"},
      {"/h/me", "", "/h/me/.config/searchreg/registry.sqlite3"},
      {nullptr, nullptr, home + "/.config/searchreg/registry.sqlite3"},
      {"", nullptr, home + "/.config/searchreg/registry.sqlite3"},
      {"relative/home", nullptr, home + "/.config/searchreg/registry.sqlite3"},
      {nullptr, "cfg", home + "/.config/searchreg/registry.sqlite3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("HOME=") + (c.home ? c.home : "(unset)") +
                 " XDG_CONFIG_HOME=" + (c.config ? c.config : "(unset)"));
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(host::DefaultRegistryFile(), c.file);
  }
  for (const auto& [name, value] : saved) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
}

TEST_F(Registry, TheSqliteProgramCanStillEditAStoreOfAsciiNames) {
  const wchar_t* const names[] = {L"indexnow_key", L"indexnowA", L"_x", L"[a", L"url", L"Comment", L"zz"};
  for (const wchar_t* name : names) Write(name, name);
  EXPECT_EQ(Pragma("integrity_check"), "ok");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  for (const char* name : {"INDEXNOW_KEY", "_X", "comment"}) {
    std::string forget = std::string("DELETE FROM registry WHERE name = '") + name + "'";
    EXPECT_EQ(sqlite3_exec(db, forget.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }
  sqlite3_close(db);
  for (const wchar_t* name : {L"indexnow_key", L"_x", L"Comment"}) EXPECT_EQ(Read(name), CString(L"(default)"));
  for (const wchar_t* name : {L"indexnowA", L"[a", L"url", L"zz"}) EXPECT_EQ(Read(name), CString(name));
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

// Another program may replace the store while the host runs (a restored
// backup): reads follow the file now at the store's path.
TEST_F(Registry, AStoreReplacedMeanwhileIsReadAnew) {
  Write(L"url", L"old");
  ASSERT_EQ(Read(L"url"), CString(L"old"));
  std::filesystem::path backup = folder_ / "backup.sqlite3";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(backup.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "CREATE TABLE registry(key TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE, "
                         "value TEXT NOT NULL, PRIMARY KEY(key, name)); "
                         "INSERT INTO registry VALUES('Software\\searchreg-host\\PageWizard\\searchReg', 'url', "
                         "'restored')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::filesystem::rename(backup, file_);
  EXPECT_EQ(Read(L"url"), CString(L"restored"));
}

TEST_F(Registry, TheStoreKeepsAWriteAheadLog) {
  Write(L"url", L"https://www.example.org/");
  EXPECT_EQ(Pragma("journal_mode"), "wal");
}

// A new store is made beside its place and takes it once its values are
// in: it appears whole or not at all, and what it was made in is gone.
TEST_F(Registry, ANewStoreAppearsWholeAndLeavesNothingBeside) {
  auto filesBeside = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file_.parent_path()))
      names.push_back(entry.path().filename().string());
    return names;
  };
  Write(L"url", L"first");
  EXPECT_EQ(filesBeside(), std::vector<std::string>{"registry.sqlite3"});
  EXPECT_EQ(Read(L"url"), CString(L"first"));

  // What a killed run left beside the store stays for the next.
  auto firstWriter = [&] {
    std::filesystem::remove(file_);
    pid_t child = fork();
    if (child == 0) {
      {
        CRegistryBase writer(key, HKEY_CURRENT_USER, 1, 1, 0);
        for (const wchar_t* name : {L"url", L"comment", L"title"}) writer.SetValueString(name, L"kept");
      }  // its close stores
      _exit(0);
    }
    return child;
  };
  // How long a first write takes here, its fork included, at its slowest of three (a loaded
  // machine wanders): the kills sweep from its start to three times that.
  std::chrono::microseconds span{0};
  for (int run = 0; run < 3; ++run) {
    auto started = std::chrono::steady_clock::now();
    waitpid(firstWriter(), nullptr, 0);
    span = std::max(span,
                    std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started));
  }
  const int rounds = 30;
  int whole = 0;
  for (int round = 0; round < rounds; ++round) {
    pid_t child = firstWriter();
    usleep(static_cast<useconds_t>(3 * span.count() * round / rounds));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    CString url = Read(L"url");
    if (url == L"kept") ++whole;
    for (const wchar_t* name : {L"comment", L"title"}) EXPECT_EQ(Read(name), url) << "round " << round;
    if (std::filesystem::exists(file_)) {
      EXPECT_EQ(url, CString(L"kept")) << "round " << round;
    }
  }
  EXPECT_GT(whole, 0);  // some runs got as far as storing
  // The next run to make the store removes what the killed ones were making it in.
  std::filesystem::remove(file_);
  Write(L"url", L"last");
  EXPECT_EQ(filesBeside(), std::vector<std::string>{"registry.sqlite3"});
}

TEST_F(Registry, TwoProcessesWritingAtOnceKeepBothValues) {
  Write(L"seed", L"0");
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    if (children[i] == 0) {
      for (int round = 0; round < 20; ++round) {
        CRegistryBase writer(key, HKEY_CURRENT_USER, 1, 1, 0);
        writer.SetValueString((L"writer" + std::to_wstring(i)).c_str(), std::to_wstring(round).c_str());
        usleep(1000);
      }
      ExitWithWriteError();
    }
  }
  for (pid_t child : children) EXPECT_TRUE(ExitedWell(child));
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
    Signal(ready[1]);
    pause();
    _exit(0);
  }
  Await(ready[0]);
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

// A table another program made that takes no value as ours do: the write
// says why, as SQLite gave it.
TEST_F(Registry, AWriteTheStoresTableRefusesSaysWhy) {
  const std::pair<const char*, const char*> tables[] = {
      {"CREATE TABLE registry(key TEXT, name TEXT, value TEXT)",
       "ON CONFLICT clause does not match any PRIMARY KEY or UNIQUE constraint"},
      {"CREATE TABLE registry(key TEXT, name TEXT, PRIMARY KEY(key, name))", "no such column: value"},
  };
  for (const auto& [table, reason] : tables) {
    SCOPED_TRACE(table);
    std::filesystem::remove_all(file_.parent_path());
    std::filesystem::create_directories(file_.parent_path());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, table, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    Write(L"url", L"refused");
    EXPECT_EQ(host::TakeRegistryWriteError(), "cannot store into the registry " + file_.string() + ": " + reason);
  }
}

// Deleting the store forgets everything, even while SQLite has left files
// under its name: another run's log of the old store, which it still reads,
// or the journal of a program killed writing it. A new store takes none of
// them for its own.
TEST_F(Registry, ANewStoreTakesNothingLeftUnderItsName) {
  struct Case {
    const char* what;
    const char* sql;  // run by another process, on the old store
    bool killed;      // the process is killed at once, else it stays until the store is made anew
    const char* left;
  };
  const Case cases[] = {
      {"another run's log", "SELECT count(*) FROM registry", false, "-wal"},
      {"a killed program's journal",
       "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; CREATE TABLE notes(text); BEGIN; "
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
       "INSERT INTO notes SELECT randomblob(3000) FROM n",
       true, "-journal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file_.parent_path());
    Write(L"url", L"old");  // which leaves no connection for the child to share
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t other = fork();
    if (other == 0) {
      sqlite3* db = nullptr;
      sqlite3_open(file_.c_str(), &db);
      sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr);
      Signal(ready[1]);
      pause();
      _exit(0);
    }
    Await(ready[0]);
    close(ready[0]);
    close(ready[1]);
    auto end = [other] {
      kill(other, SIGKILL);
      waitpid(other, nullptr, 0);
    };
    if (c.killed)
      end();
    else
      Write(L"url", L"logged");  // into the log the other process keeps from being checkpointed
    EXPECT_TRUE(std::filesystem::exists(file_.string() + c.left));
    std::filesystem::remove(file_);
    Write(L"url", L"new");
    EXPECT_EQ(host::TakeRegistryWriteError(), "");
    EXPECT_STREQ(Read(L"url"), L"new");
    EXPECT_EQ(Pragma("integrity_check"), "ok");
    if (!c.killed) end();
  }
}

TEST_F(Registry, AStoreLockedLongerThanTheTimeoutRefusesTheWriteAndKeepsWhatItHas) {
  Write(L"url", L"kept");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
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

TEST_F(Registry, AnOpenWriteKeyHoldsNoLock) {
  // One instance has its values gathered while it shows a message; another
  // presses OK meanwhile.
  host::CurrentSettings().registryBusyTimeoutMs = 200;
  int gathered[2], close[2];
  ASSERT_EQ(pipe(gathered), 0);
  ASSERT_EQ(pipe(close), 0);
  pid_t first = fork();
  if (first == 0) {
    {
      CRegistryBase writer(key, HKEY_CURRENT_USER, 1, 1, 0);
      writer.SetValueString(L"url", L"first");
      Signal(gathered[1]);
      Await(close[0]);
    }
    ExitWithWriteError();
  }
  Await(gathered[0]);
  {
    CRegistryBase writer(key, HKEY_CURRENT_USER, 1, 1, 0);
    writer.SetValueString(L"comment", L"second");
  }
  EXPECT_EQ(host::TakeRegistryWriteError(), "");
  EXPECT_EQ(Read(L"comment"), CString(L"second"));
  Signal(close[1]);
  EXPECT_TRUE(ExitedWell(first));
  EXPECT_EQ(Read(L"url"), CString(L"first"));
  EXPECT_EQ(Read(L"comment"), CString(L"second"));
}

TEST_F(Registry, AStoreLockedThroughTheRunCostsOneTimeout) {
  Write(L"url", L"kept");
  int locked[2];
  ASSERT_EQ(pipe(locked), 0);
  pid_t holder = fork();
  if (holder == 0) {
    // An exclusive lock keeps readers out too, even under WAL.
    sqlite3* db = nullptr;
    sqlite3_open(file_.c_str(), &db);
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    Signal(locked[1]);
    pause();
    _exit(0);
  }
  Await(locked[0]);
  host::CurrentSettings().registryBusyTimeoutMs = 1000;
  auto started = std::chrono::steady_clock::now();
  for (const wchar_t* row : {L"url", L"comment", L"title", L"mail", L"owner", L"words"})
    EXPECT_EQ(Read(row), CString(L"(default)"));
  Write(L"url", L"refused");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_LT(seconds, 3.5);  // one wait of a second, not seven; the rest of 3.5 s is room for a loaded machine
  EXPECT_NE(host::TakeRegistryWriteError().find("database is locked"), std::string::npos);
  EXPECT_EQ(Read(L"url"), CString(L"kept"));
}

// Also with the store in the folder the runs publish into, where publishing
// clears what killed runs left.
TEST_F(Registry, ManyFirstRunsAtOnceKeepAllTheirValues) {
  for (bool publishing : {false, true}) {
    SCOPED_TRACE(publishing ? "publishing beside the store" : "the store alone");
    for (int round = 0; round < 10; ++round) {
      std::filesystem::remove_all(folder_ / "config");
      int start[2];
      ASSERT_EQ(pipe(start), 0);
      std::vector<pid_t> runs;
      for (int i = 0; i < 24; ++i) {
        pid_t run = fork();
        if (run == 0) {
          ::close(start[1]);
          char go;
          (void)!read(start[0], &go, 1);  // all start together, at the pipe's close
          Write((L"run" + std::to_wstring(i)).c_str(), L"kept");
          if (publishing) CKzcFolderLock().Lock(file_.parent_path().wstring().c_str());
          ExitWithWriteError();
        }
        runs.push_back(run);
      }
      ::close(start[0]);
      ::close(start[1]);
      for (pid_t run : runs) EXPECT_TRUE(ExitedWell(run)) << "round " << round;
      for (int i = 0; i < 24; ++i) EXPECT_EQ(Read((L"run" + std::to_wstring(i)).c_str()), CString(L"kept"));
      if (HasFailure()) return;
    }
  }
}

TEST_F(Registry, AStorePathThatIsNotARegularFileIsRefused) {
  std::filesystem::create_directories(file_.parent_path());
  const std::pair<const char*, void (*)(const std::filesystem::path&)> cases[] = {
      {"a FIFO", [](const std::filesystem::path& path) { mkfifo(path.c_str(), 0600); }},
      {"a folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
      {"a dangling link", [](const std::filesystem::path& path) { std::filesystem::create_symlink("gone", path); }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all(file_);
    make(file_);
    EXPECT_EQ(Read(L"url"), CString(L"(default)"));
    Write(L"url", L"refused");
    EXPECT_EQ(host::TakeRegistryWriteError(), "the registry " + file_.string() + " is not a regular file");
    EXPECT_FALSE(std::filesystem::exists(file_.parent_path() / "gone"));
  }
}

TEST_F(Registry, TheStoreIsTheUsersAlone) {
  umask(022);
  Write(L"mail", L"me@example.org");
  sqlite3* reader = nullptr;  // keeps the WAL and SHM files in place
  ASSERT_EQ(sqlite3_open(file_.c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "SELECT * FROM registry", nullptr, nullptr, nullptr), SQLITE_OK);
  Write(L"site", L"https://www.example.org/");
  for (const std::filesystem::path& folder : {folder_ / "config", folder_ / "config/searchreg"})
    EXPECT_EQ(ModeBits(folder), 0700u) << folder;
  for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(ModeBits(file_.string() + suffix), 0600u) << suffix;
  sqlite3_close(reader);
}

TEST_F(Registry, TheLastWriteKeyTellsWhetherTheValuesWereStored) {
  folder_.Write("config/searchreg/registry.sqlite3", "not a database");
  Write(L"url", L"refused");
  std::filesystem::remove(file_);
  Write(L"url", L"stored");
  EXPECT_EQ(host::TakeRegistryWriteError(), "");
  EXPECT_EQ(Read(L"url"), CString(L"stored"));
}

}  // namespace
