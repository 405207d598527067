// The host's file helpers.
#pragma once

#include <afx.h>

#include "HostApi.h"

// Copies source to destination through a temporary file beside it, renamed
// over the destination (a read-only one too); the copy keeps the source's
// permission bits. The flags are accepted for the Windows build and unused.
HOST_API BOOL VlyCopyFile(LPCTSTR source, LPCTSTR destination, int failIfExists, int flags);

// Tells the host that a file was not written, and why (the exception's file
// name and cause); the host says so when the run is over and fails it.
HOST_API void VlyReportFileError(const CFileException* error);
// The same for a file left as it was on purpose, with the reason in words.
HOST_API void VlyReportFileRefusal(LPCTSTR path, LPCTSTR reason);

// The last component of a path, either separator.
HOST_API CString getBaseName(LPCTSTR path);

// Nonzero when an existing file (not a folder) has that path.
HOST_API int is_file(LPCTSTR path);
