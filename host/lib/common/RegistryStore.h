// The registry's SQLite file: where it lives, whether it can hold the store,
// and opening it so that a run waits for other processes' locks only so long.
#pragma once

#include <string>

#include <HostApi.h>

struct sqlite3;

namespace host {

// The file the host program set, or the per-user default.
HOST_API std::string RegistryFile();

// Why file cannot hold the store, empty when it can: it must be a regular
// file (through links) or nothing yet. Opening a FIFO would block the run.
HOST_API std::string RegistryFileRefusal(const std::string& file);

// The value stored under key and name, which compare by the case rule;
// false when none is, or nothing stored can be read (the reads then give the
// defaults). The values are read in one pass, again once the store changed.
bool ReadValue(const std::string& key, const std::string& name, std::string& value);

// Closes the kept reader, so that a writing connection is the store's last
// and its close checkpoints the store, as a run without reads leaves it.
void ForgetValueReader();

// Opens the store to write, in WAL mode and with its table, creating its
// folder (0700) and file (0600) when missing: they hold the user's details.
// nullptr, with the error, when it cannot.
sqlite3* OpenStoreToWrite(std::string& error);

// Runs sql, retrying while another process holds the store, within the
// run's wait.
int ExecWaiting(sqlite3* db, const char* sql);

// True when the store's index is in the case rule's order (a store this
// version has written to), so that a read may search it.
bool InCaseRuleOrder(sqlite3* db);

// Begins the write transaction, first putting a store made before names
// folded by the case rule in that rule's order; false when it cannot.
bool BeginStoring(sqlite3* db);

}  // namespace host
