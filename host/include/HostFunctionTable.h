// The host's function table, which a plug-in fills through its
// FSetFunctionAddress export.
#pragma once

#include <afx.h>

class CHostSite;

enum HostFunctionEntry {
  hostEntryRunRegistrationForSite = 186,
  hostEntryRunRegistration = 436,
  hostFunctionTableSize = 512
};

typedef int(WINAPI* SetFunctionAddressProc)(FARPROC* table, INT_PTR reserved, int interfaceVersion, int hostBuild);
typedef void (*RunRegistrationForSiteProc)(CHostSite* site);
typedef void (*RunRegistrationProc)(const CString& defaultUrl, const CString& defaultComment);

// What the host passes: interface version 1 of host build 94.
enum { hostInterfaceVersion = 1, hostBuild = 94 };
