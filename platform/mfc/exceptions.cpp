// The exception family and its throw helpers.
#include <algorithm>
#include <cwchar>
#include <new>

#include <afxwin.h>

// Exceptions travel as pointers: the AfxThrow helpers throw them, and a handler ends with
// Delete(), which frees the object only if it was made to delete itself. Each class words its own
// message in GetErrorMessage and leaves truncation and termination to CopyMessage. File errors
// carry both a cause and a Win32 code, the cause usually derived from the code by
// OsErrorToException.
CObject::~CObject() = default;

CException::CException(BOOL autoDelete) : m_bAutoDelete(autoDelete) {}

BOOL CException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  if (helpContext != NULL) *helpContext = 0;
  return CopyMessage(L"an unexpected error occurred", error, maxError);
}

int CException::ReportError(UINT type, UINT messageId) {
  TCHAR message[512];
  CString text;
  // The string resource is tried only when the exception gives no message, and a messageId of 0
  // means there is none to load.
  if (GetErrorMessage(message, 512))
    text = message;
  else if (messageId == 0 || !text.LoadString(messageId))
    text = L"No error message is available.";
  return AfxMessageBox(text, type);
}

void CException::Delete() {
  // The object may be gone after this, so a caller must not touch it again.
  if (m_bAutoDelete) delete this;
}

BOOL CException::CopyMessage(const CString& message, LPTSTR error, UINT maxError) const {
  // This also keeps maxError - 1 below from wrapping around at 0.
  if (error == NULL || maxError == 0) return FALSE;
  // One place is kept for the terminator: with maxError 5, "out of memory" is cut to "out " and a
  // zero.
  size_t length = std::min(static_cast<size_t>(message.GetLength()), static_cast<size_t>(maxError - 1));
  std::wmemcpy(error, message.GetString(), length);
  error[length] = 0;
  return TRUE;
}

BOOL CMemoryException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  if (helpContext != NULL) *helpContext = 0;
  return CopyMessage(L"out of memory", error, maxError);
}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  if (helpContext != NULL) *helpContext = 0;
  return CopyMessage(L"invalid argument (an index or a value out of range)", error, maxError);
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  if (helpContext != NULL) *helpContext = 0;
  return CopyMessage(L"operation not supported", error, maxError);
}

// A null fileName becomes an empty string, and the message then has no name in front.
CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

BOOL CFileException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  if (helpContext != NULL) *helpContext = 0;
  static const wchar_t* const causes[] = {
      L"no error",
      L"an unspecified error occurred",
      L"file not found",
      L"the path is invalid",
      L"too many open files",
      L"access denied",
      L"not a valid file",
      L"the current folder cannot be removed",
      L"the folder is full",
      L"seek failed",
      L"a hardware I/O error occurred",
      L"sharing violation",
      L"lock violation",
      L"the disk is full",
      L"read past the end of the file",
  };
  // The cause indexes the table above, whose order must therefore follow the enumeration; a value
  // outside it reads as genericException.
  int cause = m_cause >= none && m_cause <= endOfFile ? m_cause : genericException;
  // The causes lump some errors together: a few are worth their own words.
  CString message = m_lOsError == ERROR_FILE_TOO_LARGE  ? L"the file is too large"
                    : m_lOsError == ERROR_WRITE_PROTECT ? L"the medium is write-protected"
                                                        : causes[cause];
  // Gives, for example, "a.txt: file not found".
  if (!m_strFileName.IsEmpty()) message = m_strFileName + L": " + message;
  return CopyMessage(message, error, maxError);
}

int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_CANT_RESOLVE_FILENAME: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    // The cause loses detail here, but m_lOsError keeps it: ERROR_FILE_TOO_LARGE ends up as
    // genericException, yet GetErrorMessage still names it.
    default: return genericException;
  }
}

void AfxThrowMemoryException() {
  // Allocating the exception could fail too: one static object serves.
  static CMemoryException outOfMemory(FALSE);
  // AfxWinInit installs a new-handler that ends here, so a failed operator new also arrives as
  // this pointer.
  throw &outOfMemory;
}

void AfxThrowInvalidArgException() { throw new CInvalidArgException; }

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName) {
  throw new CFileException(cause, osError, fileName);
}
