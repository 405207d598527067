// The registry's SQLite file: where it lives, whether it can hold the store,
// and opening it so that a run waits for other processes' locks only so long.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <HostApi.h>

struct sqlite3;

namespace host {

// The file the host program set, or the per-user default.
HOST_API std::string RegistryFile();

// Why file cannot hold the store, empty when it can: it must be a regular
// file (through links) or nothing yet, and not named as a folder is.
// Opening a FIFO would block the run.
HOST_API std::string RegistryFileRefusal(const std::string& file);

// The value stored under key and name, which compare by the case rule;
// false when none is, or nothing stored can be read (the reads then give the
// defaults). The values are read in one pass, again once the store changed.
bool ReadValue(const std::string& key, const std::string& name, std::string& value);

// Closes the kept reader, so that a writing connection is the store's last
// and its close checkpoints the store, as a run without reads leaves it.
void ForgetValueReader();

// A connection to write the store through. A store still to be made is
// made in a new file beside its place, without syncs, and takes its place
// once its values are committed: the file synced, linked to the store's
// name, and the folder synced. Nothing is at the name until the store is
// whole, so the rollback journal and the write-ahead log SQLite would sync
// ten times while making it in place would protect nothing. One run at a
// time makes the store, holding its folder's lock.
class StoreWriter {
 public:
  StoreWriter() = default;
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;
  ~StoreWriter();

  // Opens the store to write, in WAL mode and with its table, creating its
  // folder (0700) and file (0600) when missing: they hold the user's
  // details; a missing store is made beside its place when madeBeside.
  // False, with the error, when it cannot.
  bool Open(bool madeBeside, std::string& error);
  sqlite3* Connection() const { return db_; }
  // Closes the connection once the values are committed; a store made
  // beside takes its place. False, with no error, when it cannot because
  // another run has made the store meanwhile (or the file system links no
  // files): the values are then to be written into the store at its place.
  bool Close(std::string& error);

 private:
  bool LockFolder(std::string& error);
  void UnlockFolder();

  std::string file_;
  std::string beside_;  // the new store's file until it takes its place
  int besideFd_ = -1;
  int folderFd_ = -1;  // the store's folder, locked while the store is made
  sqlite3* db_ = nullptr;
};

// Runs sql, retrying while another process holds the store, within the
// run's wait.
int ExecWaiting(sqlite3* db, const char* sql);

// True when the store's index is in the case rule's order (a store this
// version has written to), so that a read may search it.
bool InCaseRuleOrder(sqlite3* db);

// Begins the write transaction, first putting a store made before names
// folded by the case rule in that rule's order; false when it cannot.
bool BeginStoring(sqlite3* db);

// The spellings of key paths and names in a table that keeps them apart: a
// table another program made without COLLATE NOCASE can hold one value in
// rows of several spellings, and the reads take the row made last, while a
// write replaces only the row of its own spelling. So a write first drops
// the value's rows of other spellings. A table that folds them, as ours
// does, holds one row a value and is left as it is.
class OtherSpellings {
 public:
  // Reads the spellings the store's table holds, when it keeps them apart;
  // false when it cannot.
  bool Read(sqlite3* db);
  // Deletes the rows that the reads take for the value of name under key
  // but that are spelled otherwise; false when it cannot.
  bool Drop(const std::string& key, const std::string& name);

 private:
  sqlite3* db_ = nullptr;  // null for a table that folds
  // Each value's rows, (key, name) as spelled, by where the reads place it.
  std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> rows_;
};

}  // namespace host
