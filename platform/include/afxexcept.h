// The class library's exceptions. They are thrown as pointers, as MFC does:
// `catch (CException* e) { ...; e->Delete(); }`.
#pragma once

#include "afxstr.h"

class STANDIN_API CObject {
 public:
  CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
  virtual ~CObject();
};

class STANDIN_API CException : public CObject {
 public:
  explicit CException(BOOL autoDelete = TRUE);
  // Writes a description of the failure, truncated to maxError characters
  // including the terminating zero; FALSE when there is none.
  virtual BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = NULL) const;
  // Shows the description in a message box; the string messageId when
  // there is none. Returns the button that closed the box.
  virtual int ReportError(UINT type = 0, UINT messageId = 0);
  // Frees a heap-allocated exception; a static one (auto-delete off) stays.
  void Delete();

  BOOL m_bAutoDelete;

 protected:
  BOOL CopyMessage(const CString& message, LPTSTR error, UINT maxError) const;
};

class STANDIN_API CMemoryException : public CException {
 public:
  explicit CMemoryException(BOOL autoDelete = TRUE) : CException(autoDelete) {}
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = NULL) const override;
};

class STANDIN_API CInvalidArgException : public CException {
 public:
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = NULL) const override;
};

class STANDIN_API CNotSupportedException : public CException {
 public:
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = NULL) const override;
};

class STANDIN_API CFileException : public CException {
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };

  explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = NULL);
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = NULL) const override;

  // Maps a Windows error code to the cause above.
  static int OsErrorToException(LONG osError);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

[[noreturn]] STANDIN_API void AfxThrowMemoryException();
[[noreturn]] STANDIN_API void AfxThrowInvalidArgException();
[[noreturn]] STANDIN_API void AfxThrowNotSupportedException();
[[noreturn]] STANDIN_API void AfxThrowFileException(int cause, LONG osError = -1, LPCTSTR fileName = NULL);
