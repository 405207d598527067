// Registry keys on SQLite. A key opened for writing gathers its values and
// stores them in one short IMMEDIATE transaction when it closes, so no lock
// is held while the user is asked anything; two processes never interleave
// their writes, and WAL lets readers go on meanwhile. SQL takes values only
// as bound parameters.
#include <RegistryBase.h>

#include <sqlite3.h>

#include <string>

#include <standin/lettercase.h>
#include <standin/text.h>

#include "HostSettings.h"
#include "common/RegistryStore.h"

namespace {

bool Bind(sqlite3_stmt* statement, int index, const std::string& text) {
  return statement != nullptr &&
         sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// A statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) unprepared_ = sqlite3_errmsg(db);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Why the statement could not be made, empty when it was: the
  // connection's later calls put their own outcome in its message.
  const std::string& Unprepared() const { return unprepared_; }
  bool Bind(int index, const std::string& text) { return ::Bind(statement_, index, text); }
  int Step() { return statement_ == nullptr ? SQLITE_ERROR : sqlite3_step(statement_); }
  // Ready to run again with new values.
  void Reset() {
    if (statement_ != nullptr) sqlite3_reset(statement_);
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
  std::string unprepared_;
};

std::string Utf8(LPCTSTR text) { return standin::EncodeUtf8(text == nullptr ? L"" : text); }

std::string CannotStore(const std::string& why) {
  return "cannot store into the registry " + host::RegistryFile() + ": " + why;
}

// The key's values in one IMMEDIATE transaction; false, with the error,
// when they are not stored.
bool StoreValues(sqlite3* db, const std::string& key, const std::vector<std::pair<std::string, std::string>>& values,
                 std::string& error) {
  bool stored = host::BeginStoring(db);
  std::string why;
  if (stored) {
    host::OtherSpellings others;
    // Parsed once for every value: parsing took longer than storing one.
    Statement upsert(db,
                     "INSERT INTO registry(key, name, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key, name) DO UPDATE SET value = excluded.value");
    stored = others.Read(db) && upsert.Bind(1, key);
    for (size_t i = 0; stored && i < values.size(); ++i) {
      stored = others.Drop(key, values[i].first) && upsert.Bind(2, values[i].first) &&
               upsert.Bind(3, values[i].second) && upsert.Step() == SQLITE_DONE;
      if (stored) upsert.Reset();  // after a failure, sqlite3_errmsg says why
    }
    why = upsert.Unprepared();
  }
  stored = stored && host::ExecWaiting(db, "COMMIT") == SQLITE_OK;
  if (!stored) {
    error = CannotStore(why.empty() ? sqlite3_errmsg(db) : why);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return stored;
}

}  // namespace

CRegistryBase::CRegistryBase(LPCTSTR keyPath, HKEY root, int writeAccess, int, int)
    : key_(Utf8(keyPath)), writable_(writeAccess == 1) {
  if (root != HKEY_CURRENT_USER) {
    Fail("only HKEY_CURRENT_USER is kept");
    return;
  }
  if (writable_) outOfMemory_ = CannotStore("out of memory");
}

CRegistryBase::~CRegistryBase() {
  if (!writable_ || failed_ || pending_.empty()) return;
  // Nothing may leave a destructor, and storing throws only when memory
  // runs out: then the reason made beforehand is reported.
  try {
    host::ReportRegistryWrite(Store());
  } catch (...) {
    host::ReportRegistryWrite(std::move(outOfMemory_));
  }
}

CString CRegistryBase::GetValueString(LPCTSTR name, LPCTSTR defaultValue, int) {
  if (failed_) return defaultValue;
  std::string wanted = Utf8(name);
  for (auto written = pending_.rbegin(); written != pending_.rend(); ++written)
    if (standin::EqualNoCaseUtf8(written->first, wanted)) return standin::DecodeUtf8(written->second).c_str();
  std::string value;
  if (!host::ReadValue(key_, wanted, value)) return defaultValue;
  // The dialog's texts end at a NUL: such a value would come back cut.
  if (value.find('\0') != std::string::npos) {
    host::ReportWarning("the remembered value of " + wanted + " in " + host::RegistryFile() +
                        " holds a NUL character and was not used");
    return defaultValue;
  }
  return standin::DecodeUtf8(value).c_str();
}

void CRegistryBase::SetValueString(LPCTSTR name, LPCTSTR value) {
  if (failed_ || !writable_) return;
  pending_.emplace_back(Utf8(name), Utf8(value));
}

std::string CRegistryBase::Store() {
  host::ForgetValueReader();
  std::string error;
  // A store still to be made is made beside its place first; when another
  // run has made it meanwhile, the values go into that one.
  for (bool madeBeside : {true, false}) {
    host::StoreWriter writer;
    if (!writer.Open(madeBeside, error) || !StoreValues(writer.Connection(), key_, pending_, error)) return error;
    if (writer.Close(error) || !error.empty()) return error;
  }
  return error;
}

void CRegistryBase::Fail(const char* what) {
  failed_ = true;
  if (writable_) host::ReportRegistryWrite(std::string(what) + ": the registry " + host::RegistryFile());
}
