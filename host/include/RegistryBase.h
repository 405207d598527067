// The host's registry key. Here the registry is one SQLite file per user:
// table registry(key, name, value); key paths and value names compare
// without regard to letter case, as Windows's do.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <afx.h>

#include "HostApi.h"

class HOST_API CRegistryBase {
 public:
  // Opens keyPath below root, which must be HKEY_CURRENT_USER. With
  // writeAccess 1 the key can be written: the values are gathered and
  // stored in one transaction when the object is destroyed, so that no lock
  // is held meanwhile. The last two arguments are accepted for the Windows
  // build and unused.
  CRegistryBase(LPCTSTR keyPath, HKEY root, int writeAccess, int view, int options);
  virtual ~CRegistryBase();
  CRegistryBase(const CRegistryBase&) = delete;
  CRegistryBase& operator=(const CRegistryBase&) = delete;

  // The stored string, or defaultValue when the key or the value is missing
  // or the store cannot be read. expandVariables is accepted and unused.
  CString GetValueString(LPCTSTR name, LPCTSTR defaultValue, int expandVariables);
  // Sets value under name, replacing an earlier value. Whether the key's
  // values were stored is reported to the host program, which tells the user.
  void SetValueString(LPCTSTR name, LPCTSTR value);

 private:
  std::string Store();
  void Fail(const char* what);

  std::string key_;
  std::vector<std::pair<std::string, std::string>> pending_;  // name and value, in the order set
  std::string outOfMemory_;  // the reason reported should storing run out of memory, made beforehand
  bool writable_ = false;
  bool failed_ = false;
};
