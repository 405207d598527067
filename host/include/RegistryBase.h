// The host's registry key. Here the registry is one SQLite file per user:
// table registry(key, name, value); key paths and value names compare
// without regard to letter case, as Windows's do.
#pragma once

#include <afx.h>

#include "HostApi.h"

struct sqlite3;

class HOST_API CRegistryBase {
 public:
  // Opens keyPath below root, which must be HKEY_CURRENT_USER. With
  // writeAccess 1 the key can be written and is created when missing; the
  // writes are one transaction, stored when the object is destroyed. The
  // last two arguments are accepted for the Windows build and unused.
  CRegistryBase(LPCTSTR keyPath, HKEY root, int writeAccess, int view, int options);
  virtual ~CRegistryBase();
  CRegistryBase(const CRegistryBase&) = delete;
  CRegistryBase& operator=(const CRegistryBase&) = delete;

  // The stored string, or defaultValue when the key or the value is missing
  // or the store cannot be read. expandVariables is accepted and unused.
  CString GetValueString(LPCTSTR name, LPCTSTR defaultValue, int expandVariables);
  // Stores value under name, replacing an earlier value. A failure is
  // reported to the host program, which tells the user.
  void SetValueString(LPCTSTR name, LPCTSTR value);

 private:
  void Fail(const char* what);

  sqlite3* db_ = nullptr;
  std::string key_;
  bool writable_ = false;
  bool failed_ = false;
};
