// The host's file helpers.
#pragma once

#include <afx.h>

#include "HostApi.h"

// Copies source to destination through a temporary file beside it, renamed
// over the destination (a read-only one too); the copy keeps the source's
// permission bits. The flags are accepted for the Windows build and unused.
HOST_API BOOL VlyCopyFile(LPCTSTR source, LPCTSTR destination, int failIfExists, int flags);

// While one lives, VlyCopyFile writes each copy's temporary file and leaves
// it to the batch, which syncs a group of them, then renames the group over
// their destinations: one journal commit for many files instead of one for
// each, every copy as durable as alone. A copy that fails then is reported
// as VlyCopyFile reports one, though VlyCopyFile returned TRUE for it. The
// batch finishes its copies when it goes, or at Commit.
class HOST_API CKzcCopyBatch {
 public:
  CKzcCopyBatch();
  ~CKzcCopyBatch();
  CKzcCopyBatch(const CKzcCopyBatch&) = delete;
  CKzcCopyBatch& operator=(const CKzcCopyBatch&) = delete;

  void Commit();
};

// Tells the host that a file was not written, and why (the exception's file
// name and cause); the host says so when the run is over and fails it.
HOST_API void VlyReportFileError(const CFileException* error);
// The same for a file left as it was on purpose, with the reason in words.
HOST_API void VlyReportFileRefusal(LPCTSTR path, LPCTSTR reason);

// The last component of a path, either separator.
HOST_API CString getBaseName(LPCTSTR path);

// Nonzero when an existing file (not a folder) has that path.
HOST_API int is_file(LPCTSTR path);
