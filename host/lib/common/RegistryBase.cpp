// Registry keys on SQLite. A key opened for writing gathers its values and
// stores them in one short IMMEDIATE transaction when it closes, so no lock
// is held while the user is asked anything; two processes never interleave
// their writes, and WAL lets readers go on meanwhile. SQL takes values only
// as bound parameters.
#include <RegistryBase.h>

#include <sqlite3.h>

#include <standin/lettercase.h>
#include <standin/text.h>

#include "HostSettings.h"
#include "common/RegistryStore.h"

namespace {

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

std::string Utf8(LPCTSTR text) { return standin::EncodeUtf8(text == nullptr ? L"" : text); }

}  // namespace

CRegistryBase::CRegistryBase(LPCTSTR keyPath, HKEY root, int writeAccess, int, int)
    : key_(Utf8(keyPath)), writable_(writeAccess == 1) {
  if (root != HKEY_CURRENT_USER) {
    Fail("only HKEY_CURRENT_USER is kept");
    return;
  }
  db_ = host::OpenStoreToRead();
}

CRegistryBase::~CRegistryBase() {
  sqlite3_close_v2(db_);
  if (writable_ && !failed_ && !pending_.empty()) host::ReportRegistryWrite(Store());
}

CString CRegistryBase::GetValueString(LPCTSTR name, LPCTSTR defaultValue, int) {
  if (failed_) return defaultValue;
  std::string wanted = Utf8(name);
  for (auto written = pending_.rbegin(); written != pending_.rend(); ++written)
    if (standin::EqualNoCaseUtf8(written->first, wanted)) return standin::DecodeUtf8(written->second).c_str();
  if (db_ == nullptr) return defaultValue;
  // Past the index of a store not written since names fold by the case
  // rule, which may keep it in SQLite's own NOCASE order. Of names that
  // fold to one there, the row made last counts, as the store's rewrite
  // keeps it. A store in the rule's order is searched: one scan a row would
  // make a dialog of many rows quadratic.
  Statement select(db_, host::InCaseRuleOrder(db_)
                            ? "SELECT value FROM registry WHERE key = ?1 AND name = ?2"
                            : "SELECT value FROM registry NOT INDEXED WHERE key = ?1 AND name = ?2 "
                              "ORDER BY rowid DESC LIMIT 1");
  if (!select.Bind(1, key_) || !select.Bind(2, wanted) || select.Step() != SQLITE_ROW) return defaultValue;
  return standin::DecodeUtf8(select.Column(0)).c_str();
}

void CRegistryBase::SetValueString(LPCTSTR name, LPCTSTR value) {
  if (failed_ || !writable_) return;
  pending_.emplace_back(Utf8(name), Utf8(value));
}

std::string CRegistryBase::Store() {
  std::string error;
  sqlite3* db = host::OpenStoreToWrite(error);
  if (db == nullptr) return error;
  bool stored = host::BeginStoring(db);
  for (size_t i = 0; stored && i < pending_.size(); ++i) {
    Statement upsert(db,
                     "INSERT INTO registry(key, name, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key, name) DO UPDATE SET value = excluded.value");
    stored = upsert.Bind(1, key_) && upsert.Bind(2, pending_[i].first) && upsert.Bind(3, pending_[i].second) &&
             upsert.Step() == SQLITE_DONE;
  }
  stored = stored && host::ExecWaiting(db, "COMMIT") == SQLITE_OK;
  if (!stored) {
    error = "cannot store into the registry " + host::RegistryFile() + ": " + sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(db);
  return error;
}

void CRegistryBase::Fail(const char* what) {
  failed_ = true;
  if (writable_) host::ReportRegistryWrite(std::string(what) + ": the registry " + host::RegistryFile());
}
