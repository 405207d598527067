// Registry keys on SQLite. A key opened for writing holds one IMMEDIATE
// transaction, so two processes never interleave their writes; WAL lets
// readers go on meanwhile. SQL takes values only as bound parameters.
#include <RegistryBase.h>

#include <filesystem>
#include <sqlite3.h>

#include <standin/text.h>

#include "HostSettings.h"

namespace {

const char* const createTable =
    "CREATE TABLE IF NOT EXISTS registry("
    "key TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE, value TEXT NOT NULL, "
    "PRIMARY KEY(key, name))";

std::string RegistryFile() {
  const std::string& file = host::CurrentSettings().registryFile;
  return file.empty() ? host::DefaultRegistryFile() : file;
}

// A statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Bind(int index, const std::string& text) {
    return statement_ != nullptr && sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                                      SQLITE_TRANSIENT) == SQLITE_OK;
  }
  int Step() { return statement_ == nullptr ? SQLITE_ERROR : sqlite3_step(statement_); }
  std::string Column(int index) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    return text == nullptr ? std::string()
                           : std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, index)));
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

CRegistryBase::CRegistryBase(LPCTSTR keyPath, HKEY root, int writeAccess, int, int)
    : key_(standin::EncodeUtf8(keyPath == nullptr ? L"" : keyPath)), writable_(writeAccess == 1) {
  if (root != HKEY_CURRENT_USER) {
    Fail("only HKEY_CURRENT_USER is kept");
    return;
  }
  std::string file = RegistryFile();
  std::error_code error;
  if (!writable_) {
    if (!std::filesystem::exists(file, error)) return;  // nothing stored yet
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) Fail("cannot open");
    if (db_ != nullptr) sqlite3_busy_timeout(db_, host::CurrentSettings().registryBusyTimeoutMs);
    return;
  }
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    Fail("cannot open");
    return;
  }
  sqlite3_busy_timeout(db_, host::CurrentSettings().registryBusyTimeoutMs);
  if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, createTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    Fail("cannot open for writing");
}

CRegistryBase::~CRegistryBase() {
  if (db_ != nullptr && writable_ && !failed_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail("cannot store");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(db_);
}

CString CRegistryBase::GetValueString(LPCTSTR name, LPCTSTR defaultValue, int) {
  if (db_ == nullptr || failed_) return defaultValue;
  Statement select(db_, "SELECT value FROM registry WHERE key = ?1 AND name = ?2");
  if (!select.Bind(1, key_) || !select.Bind(2, standin::EncodeUtf8(name == nullptr ? L"" : name)) ||
      select.Step() != SQLITE_ROW)
    return defaultValue;
  return standin::DecodeUtf8(select.Column(0)).c_str();
}

void CRegistryBase::SetValueString(LPCTSTR name, LPCTSTR value) {
  if (failed_) return;
  if (!writable_ || db_ == nullptr) {
    Fail("the key was not opened for writing");
    return;
  }
  Statement upsert(db_,
                   "INSERT INTO registry(key, name, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key, name) DO UPDATE SET value = excluded.value");
  if (!upsert.Bind(1, key_) || !upsert.Bind(2, standin::EncodeUtf8(name == nullptr ? L"" : name)) ||
      !upsert.Bind(3, standin::EncodeUtf8(value == nullptr ? L"" : value)) || upsert.Step() != SQLITE_DONE)
    Fail("cannot write");
}

void CRegistryBase::Fail(const char* what) {
  failed_ = true;
  std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "";
  if (writable_)
    host::ReportRegistryWriteError(std::string(what) + " the registry " + RegistryFile() +
                                   (reason.empty() ? "" : ": ") + reason);
}
