#include "RegistryStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <thread>
#include <utility>
#include <unordered_map>

#include <standin/lettercase.h>
#include <standin/text.h>

#include "FolderTemporaries.h"
#include "HostSettings.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

const char* const createTable =
    "CREATE TABLE IF NOT EXISTS registry("
    "key TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE, value TEXT NOT NULL, "
    "PRIMARY KEY(key, name))";

// The user_version of a store whose index is in CompareNames' order.
const int orderedByTheCaseRule = 1;

std::string MarkOrdered() { return "PRAGMA user_version = " + std::to_string(orderedByTheCaseRule); }

// Puts a store indexed by SQLite's own NOCASE in CompareNames' order. Where
// names hold lower-case letters beyond ASCII, its index can be neither
// searched nor have a row deleted in that order, so the rows are taken out
// whole and put back. Names that now fold to one keep the row made last, as
// reads choose it.
const char* const reorder =
    "CREATE TEMP TABLE kept AS SELECT key, name, value FROM registry ORDER BY rowid; "
    "DELETE FROM registry; "
    "INSERT OR REPLACE INTO registry(key, name, value) SELECT key, name, value FROM kept ORDER BY rowid; "
    "DROP TABLE kept";

// Every wait of the run for another process's lock draws on one timeout, so
// a store that stays locked costs it once, not once per key or row.
Clock::duration& Waited() {
  static Clock::duration waited{};
  return waited;
}

bool WaitALittle() {
  Clock::duration left = std::chrono::milliseconds(CurrentSettings().registryBusyTimeoutMs) - Waited();
  if (left <= Clock::duration::zero()) return false;
  Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(5)));
  Waited() += Clock::now() - start;
  return true;
}

int OnBusy(void*, int) { return WaitALittle() ? 1 : 0; }

// An ASCII character's place in the store's order: a letter as lower case,
// as SQLite's NOCASE takes it.
wchar_t AsciiPlace(wchar_t ch) { return ch >= L'A' && ch <= L'Z' ? static_cast<wchar_t>(ch - L'A' + L'a') : ch; }

// A character's place in the store's order: its upper-case letter under the
// case rule, an ASCII one as AsciiPlace gives it.
wchar_t PlaceInOrder(wchar_t ch) {
  wchar_t upper = ch < 0x80 ? ch : standin::UpperCase(ch);
  return upper < 0x80 ? AsciiPlace(upper) : upper;
}

int CompareDecoded(std::string_view a, std::string_view b) {
  std::wstring x = standin::DecodeUtf8(a);
  std::wstring y = standin::DecodeUtf8(b);
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
    wchar_t p = PlaceInOrder(x[i]);
    wchar_t q = PlaceInOrder(y[i]);
    if (p != q) return p < q ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
}

// ASCII, as names mostly are, is compared where it lies; from the first
// character beyond it on, the rests are decoded.
int CompareFromAscii(std::string_view a, std::string_view b) {
  size_t i = 0;
  for (; i < a.size() && i < b.size(); ++i) {
    auto p = static_cast<unsigned char>(a[i]);
    auto q = static_cast<unsigned char>(b[i]);
    if ((p | q) >= 0x80) return CompareDecoded(a.substr(i), b.substr(i));
    if (AsciiPlace(p) != AsciiPlace(q)) return AsciiPlace(p) < AsciiPlace(q) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : i == a.size() ? -1 : 1;
}

bool ContinuesACharacter(std::string_view text, size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// Names equal under the case rule are one; otherwise the order is SQLite's
// own NOCASE order wherever the two rules agree on equality (names without
// lower-case letters beyond ASCII), so that the sqlite3 program still finds
// its way in the store. The bytes both names share (a key's long path) are
// the same characters and are passed over; only the rests are decoded.
int CompareNames(void*, int sizeA, const void* a, int sizeB, const void* b) {
  std::string_view x(static_cast<const char*>(a), static_cast<size_t>(sizeA));
  std::string_view y(static_cast<const char*>(b), static_cast<size_t>(sizeB));
  if (x == y) return 0;  // a key's path, as most comparisons of a key meet it, at memcmp's pace
  size_t i = static_cast<size_t>(std::mismatch(x.begin(), x.end(), y.begin(), y.end()).first - x.begin());
  while (i > 0 && (ContinuesACharacter(x, i) || ContinuesACharacter(y, i))) --i;
  return CompareFromAscii(x.substr(i), y.substr(i));
}

std::string Reason(sqlite3* db) { return db == nullptr ? "out of memory" : sqlite3_errmsg(db); }

// The connection, or nullptr with the reason. Its NOCASE is the case rule
// (SQLite's own folds ASCII only); the schema keeps the name NOCASE so that
// any SQLite still opens the file.
sqlite3* Connect(const std::string& file, int flags, std::string& reason) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) == SQLITE_OK &&
      sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, CompareNames) == SQLITE_OK) {
    sqlite3_busy_handler(db, OnBusy, nullptr);
    return db;
  }
  reason = Reason(db);
  sqlite3_close_v2(db);
  return nullptr;
}

bool CreateFolder(const std::filesystem::path& folder, std::string& error) {
  std::error_code notThere;
  if (folder.empty() || std::filesystem::is_directory(folder, notThere)) return true;
  if (!CreateFolder(folder.parent_path(), error)) return false;
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  error = "cannot create the folder " + folder.string() + " of the registry: " + std::strerror(errno);
  return false;
}

// SQLite gives the WAL and SHM files the database's mode.
bool CreateFile(const std::string& file, std::string& error) {
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  if (errno == EEXIST) return true;  // there already, or another run created it meanwhile
  error = "cannot create the registry " + file + ": " + std::strerror(errno);
  return false;
}

// SQLite's files beside a database, named after it.
constexpr std::string_view journalSuffixes[] = {"-journal", "-wal", "-shm"};

void RemoveJournals(const std::string& file) {
  for (std::string_view suffix : journalSuffixes) unlink((file + std::string(suffix)).c_str());
}

// What a store is made in beside its place, and its journals, are named so
// that publishing into the same folder never takes them for its own
// temporary files.
constexpr std::string_view makingPrefix = ".searchreg-store-";
constexpr size_t uniqueLength = 6;  // mkostemp's XXXXXX

bool IsMakingName(std::string_view name) {
  if (name.size() < makingPrefix.size() + uniqueLength || name.substr(0, makingPrefix.size()) != makingPrefix)
    return false;
  for (char c : name.substr(makingPrefix.size(), uniqueLength))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  std::string_view suffix = name.substr(makingPrefix.size() + uniqueLength);
  return suffix.empty() ||
         std::find(std::begin(journalSuffixes), std::end(journalSuffixes), suffix) != std::end(journalSuffixes);
}

// The new file to make the store in, 0600, in the store's folder; -1 with
// errno when none can be made.
int CreateMakingFile(const std::string& file, std::string& making) {
  making = (std::filesystem::path(file).parent_path() / makingPrefix).string() + std::string(uniqueLength, 'X');
  return mkostemp(making.data(), O_CLOEXEC);
}

bool IsFree(const std::string& file) {
  struct stat there;
  return lstat(file.c_str(), &there) != 0 && errno == ENOENT;
}

int OpenFolderOf(const std::string& file) {
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  return open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A last part that is empty, "." or ".." names a folder, there or not yet.
bool NamesAFolder(const std::string& file) {
  std::string_view last = std::string_view(file).substr(file.rfind('/') + 1);  // npos + 1 is the whole
  return last.empty() || last == "." || last == "..";
}

// Where a value lies in the reader's table: its key and name by the case rule.
std::string Place(std::string_view key, std::string_view name) {
  std::string folded = standin::UpperCaseUtf8(key);
  return std::to_string(folded.size()) + ':' + folded + standin::UpperCaseUtf8(name);
}

// The run's reads come from one pass over the store, whatever wrote it: a
// store not in the case rule's order (another program's, an earlier
// version's) cannot be searched, and a scan a value made a dialog of many
// rows quadratic. The pass is made again once another connection has
// committed (the data version moves) or the file at the path is another.
struct Reader {
  ~Reader() { Close(); }
  void Close() {
    sqlite3_finalize(version);
    version = nullptr;
    sqlite3_close_v2(db);
    db = nullptr;
    file.clear();
    values.clear();
    seen = -1;
  }

  // Whether the file at the path is still the connection's: the one the
  // path named when it connected. The inode it holds open cannot be
  // another file's meanwhile.
  bool Holds(const struct stat& status) const { return status.st_dev == device && status.st_ino == inode; }

  std::string file;
  dev_t device = 0;
  ino_t inode = 0;
  sqlite3* db = nullptr;
  sqlite3_stmt* version = nullptr;
  sqlite3_int64 seen = -1;  // the data version the values were read at
  std::unordered_map<std::string, std::string> values;
};

Reader& KeptReader() {
  static Reader reader;
  return reader;
}

sqlite3_int64 DataVersion(sqlite3_stmt* version) {
  sqlite3_int64 number = sqlite3_step(version) == SQLITE_ROW ? sqlite3_column_int64(version, 0) : -1;
  sqlite3_reset(version);
  return number;
}

std::string_view Column(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return {text == nullptr ? "" : text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

// Every row, in the order made: of names that fold to one (in a store not
// written since names fold by the case rule), the row made last counts, as
// the store's rewrite keeps it.
bool ReadAll(Reader& reader) {
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(reader.db, "SELECT key, name, value FROM registry NOT INDEXED ORDER BY rowid", -1, &rows,
                         nullptr) != SQLITE_OK)
    return false;
  reader.values.clear();
  int status;
  while ((status = sqlite3_step(rows)) == SQLITE_ROW)
    reader.values.insert_or_assign(Place(Column(rows, 0), Column(rows, 1)), std::string(Column(rows, 2)));
  sqlite3_finalize(rows);
  if (status != SQLITE_DONE) reader.values.clear();
  return status == SQLITE_DONE;
}

// The reader, its values as the store holds them now; nullptr when nothing
// stored can be read, and the reads give the defaults.
Reader* CurrentReader() {
  std::string file = RegistryFile();
  Reader& reader = KeptReader();
  // One look, as every read takes it: a store not there, or not a regular
  // file (which a write would refuse), has nothing to read.
  struct stat status;
  if (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    reader.Close();
    return nullptr;
  }
  if (reader.db != nullptr && (reader.file != file || !reader.Holds(status))) reader.Close();
  if (reader.db == nullptr) {
    std::string unreadable;
    reader.db = Connect(file, SQLITE_OPEN_READONLY, unreadable);
    if (reader.db == nullptr || sqlite3_prepare_v3(reader.db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT,
                                                   &reader.version, nullptr) != SQLITE_OK) {
      reader.Close();
      return nullptr;
    }
    reader.file = file;
    reader.device = status.st_dev;
    reader.inode = status.st_ino;
  }
  sqlite3_int64 now = DataVersion(reader.version);
  if (now < 0 || now != reader.seen) reader.seen = ReadAll(reader) ? now : -1;
  return reader.seen < 0 ? nullptr : &reader;
}

// Whether key paths and names of the table compare by the case rule: their
// NOCASE is CompareNames on our connections.
bool FoldsSpellings(sqlite3* db) {
  for (const char* column : {"key", "name"}) {
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db, "main", "registry", column, nullptr, &collation, nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_stricmp(collation, "NOCASE") != 0)
      return false;
  }
  return true;
}

bool DeleteRow(sqlite3* db, const std::string& key, const std::string& name) {
  sqlite3_stmt* remove = nullptr;
  // Compared as the table compares, a spelling read from it matches its own
  // row alone: the primary key holds no two rows equal that way.
  bool deleted =
      sqlite3_prepare_v2(db, "DELETE FROM registry WHERE key = ?1 AND name = ?2", -1, &remove, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK &&
      sqlite3_bind_text(remove, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC) == SQLITE_OK &&
      sqlite3_step(remove) == SQLITE_DONE;
  sqlite3_finalize(remove);
  return deleted;
}

}  // namespace

std::string RegistryFile() {
  const std::string& file = CurrentSettings().registryFile;
  return file.empty() ? DefaultRegistryFile() : file;
}

std::string RegistryFileRefusal(const std::string& file) {
  std::string refusal = "the registry " + file + " is not a regular file";
  if (NamesAFolder(file)) return refusal;
  struct stat status;
  if (stat(file.c_str(), &status) == 0) return S_ISREG(status.st_mode) ? "" : refusal;
  // Nothing there is a store still to be made (or another run has just made
  // it); a link to nothing is not.
  return lstat(file.c_str(), &status) != 0 || S_ISREG(status.st_mode) ? "" : refusal;
}

bool ReadValue(const std::string& key, const std::string& name, std::string& value) {
  Reader* reader = CurrentReader();
  if (reader == nullptr) return false;
  auto found = reader->values.find(Place(key, name));
  if (found == reader->values.end()) return false;
  value = found->second;
  return true;
}

void ForgetValueReader() { KeptReader().Close(); }

StoreWriter::~StoreWriter() {
  sqlite3_close_v2(db_);
  if (besideFd_ >= 0) close(besideFd_);
  // SQLite removes the journal files it made when it closes; after a
  // failure it can leave them.
  if (!beside_.empty()) {
    unlink(beside_.c_str());
    RemoveJournals(beside_);
  }
  UnlockFolder();  // last: what the store was being made in is gone
}

bool StoreWriter::Open(bool madeBeside, std::string& error) {
  file_ = RegistryFile();
  error = RegistryFileRefusal(file_);
  if (!error.empty() || !CreateFolder(std::filesystem::path(file_).parent_path(), error)) return false;
  bool making = IsFree(file_);
  if (making) {
    if (!LockFolder(error)) return false;
    making = IsFree(file_);  // or another run has made the store meanwhile
  }
  if (making && madeBeside) {
    besideFd_ = CreateMakingFile(file_, beside_);  // 0600, as CreateFile makes it
    if (besideFd_ < 0) {
      error = "cannot create the registry " + file_ + ": " + std::strerror(errno);
      beside_.clear();
      return false;
    }
  } else {
    if (making) RemoveJournals(file_);  // see Close
    bool created = CreateFile(file_, error);
    UnlockFolder();  // the store is at its name: other runs open it there
    if (!created) return false;
  }
  std::string reason;
  db_ = Connect(beside_.empty() ? file_ : beside_, SQLITE_OPEN_READWRITE, reason);
  // No one else knows of a store made beside: what it holds is synced once,
  // as it takes its place; its empty index is in the case rule's order.
  bool unsynced = beside_.empty() || (db_ != nullptr && ExecWaiting(db_, "PRAGMA synchronous=OFF") == SQLITE_OK);
  if (db_ != nullptr && unsynced && ExecWaiting(db_, "PRAGMA journal_mode=WAL") == SQLITE_OK &&
      ExecWaiting(db_, createTable) == SQLITE_OK &&
      (beside_.empty() || ExecWaiting(db_, MarkOrdered().c_str()) == SQLITE_OK))
    return true;
  error = "cannot open the registry " + file_ + " for writing: " + (db_ == nullptr ? reason : Reason(db_));
  return false;
}

bool StoreWriter::Close(std::string& error) {
  sqlite3* db = std::exchange(db_, nullptr);
  if (beside_.empty()) {
    sqlite3_close_v2(db);
    return true;
  }
  // Closing checkpoints the store into its file; then its bytes are synced
  // before its name is given, and the name before the run goes on.
  if (sqlite3_close(db) != SQLITE_OK) {
    error = "cannot store into the registry " + file_ + ": " + Reason(db);
    sqlite3_close_v2(db);
    return false;
  }
  if (fsync(besideFd_) != 0) {
    error = "cannot store into the registry " + file_ + ": " + std::strerror(errno);
    return false;
  }
  // Holding the folder, no other run makes the store, so what SQLite finds
  // under a name still free was left by a store deleted while another run
  // read it, or by a program killed writing one: a log whose pages, or a
  // journal whose rollback, the next connection would put over these values.
  if (IsFree(file_)) RemoveJournals(file_);
  // A link, unlike a rename, never replaces a store another program has made meanwhile.
  if (link(beside_.c_str(), file_.c_str()) != 0) return false;
  unlink(beside_.c_str());
  beside_.clear();
  if (folderFd_ < 0) folderFd_ = OpenFolderOf(file_);
  if (folderFd_ < 0 || fsync(folderFd_) != 0)
    error = "cannot store into the registry " + file_ + ": " + std::strerror(errno);
  return true;
}

// Waits within the run's wait while another run makes the store, then
// removes what killed runs were making it in. A folder that cannot be
// opened or locked (a file system without locks) is made in as if by one
// run; what may be another's making stays.
bool StoreWriter::LockFolder(std::string& error) {
  folderFd_ = OpenFolderOf(file_);
  if (folderFd_ < 0) return true;
  while (!TryLockFolder(folderFd_)) {
    if (errno != EWOULDBLOCK && errno != EINTR) return true;
    if (!WaitALittle()) {
      error = "cannot create the registry " + file_ + ": another run held its folder too long";
      return false;
    }
  }
  RemoveStaleTemporaries(folderFd_, IsMakingName);
  return true;
}

void StoreWriter::UnlockFolder() {
  if (folderFd_ >= 0) close(folderFd_);  // closing releases the lock
  folderFd_ = -1;
}

// PRAGMA journal_mode=WAL answers busy without calling the busy handler while
// several processes open a new store at once.
int ExecWaiting(sqlite3* db, const char* sql) {
  int status;
  while ((status = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) == SQLITE_BUSY && WaitALittle()) {
  }
  return status;
}

bool InCaseRuleOrder(sqlite3* db) {
  sqlite3_stmt* version = nullptr;
  bool ordered = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
                 sqlite3_step(version) == SQLITE_ROW && sqlite3_column_int(version, 0) >= orderedByTheCaseRule;
  sqlite3_finalize(version);
  return ordered;
}

bool BeginStoring(sqlite3* db) {
  if (ExecWaiting(db, "BEGIN IMMEDIATE") != SQLITE_OK) return false;
  if (InCaseRuleOrder(db)) return true;
  return sqlite3_exec(db, (reorder + std::string("; ") + MarkOrdered()).c_str(), nullptr, nullptr, nullptr) ==
         SQLITE_OK;
}

bool OtherSpellings::Read(sqlite3* db) {
  if (FoldsSpellings(db)) return true;
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, name FROM registry", -1, &rows, nullptr) != SQLITE_OK) return false;
  int status;
  while ((status = sqlite3_step(rows)) == SQLITE_ROW) {
    std::string_view key = Column(rows, 0);
    std::string_view name = Column(rows, 1);
    rows_[Place(key, name)].emplace_back(key, name);
  }
  sqlite3_finalize(rows);
  if (status != SQLITE_DONE) return false;
  db_ = db;
  return true;
}

bool OtherSpellings::Drop(const std::string& key, const std::string& name) {
  if (db_ == nullptr) return true;
  std::vector<std::pair<std::string, std::string>>& spelled = rows_[Place(key, name)];
  for (const auto& [rowKey, rowName] : spelled)
    if ((rowKey != key || rowName != name) && !DeleteRow(db_, rowKey, rowName)) return false;
  // The write's row is the value's one now; a later spelling in the same write drops it in turn.
  spelled.assign(1, {key, name});
  return true;
}

}  // namespace host
