// CFile and CFileFind. Paths take '\' and '/' alike; names are matched
// against masks without regard to letter case, as on Windows.
#pragma once

#include <memory>
#include <string>

#include "afxexcept.h"

class STANDIN_API CFile : public CObject {
 public:
  // Linux has no mandatory share modes: the share flags are accepted and
  // have no effect.
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  ~CFile() override;

  // FALSE when the path cannot be opened or is not a regular file; the
  // cause goes into *error when given. Opening for writing with
  // modeCreate (and no modeNoTruncate) writes a new file beside the old
  // one, which takes its place on Close: a process that dies before never
  // leaves a half-written file. A read-only file refuses it, as on Windows.
  virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = NULL);
  // Reads up to count bytes, fewer only at the end of the file.
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG GetLength() const;
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  // Closes; a file being replaced takes its destination's place now.
  virtual void Close();
  // Closes without throwing; a replacement is dropped, the old file stays.
  virtual void Abort();
  virtual CString GetFilePath() const { return m_strFileName; }

 private:
  [[noreturn]] void ThrowLastError() const;

  int m_fd = -1;
  CString m_strFileName;
  std::string m_replacing;  // the destination and the new file written in its place
  std::string m_temporary;
  int m_exceptionsAtOpen = 0;
};

class STANDIN_API CFileFind : public CObject {
 public:
  CFileFind();
  ~CFileFind() override;

  // Starts a search for a path whose last component may hold '*' and '?'
  // (NULL means "*.*"). TRUE when at least one entry matches; the first
  // entry becomes current after the first FindNextFile.
  virtual BOOL FindFile(LPCTSTR name = NULL, DWORD unused = 0);
  // Moves to the next entry; nonzero while further entries follow, so the
  // call that returns zero has moved to the last one.
  virtual BOOL FindNextFile();
  virtual CString GetFileName() const;
  virtual CString GetFilePath() const;
  virtual CString GetFileTitle() const;
  ULONGLONG GetLength() const;
  BOOL IsDots() const;
  BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
  virtual BOOL MatchesMask(DWORD mask) const;
  void Close();

 private:
  struct Search;
  std::unique_ptr<Search> m_search;
};

// Windows mask matching: '*' any run of characters, '?' one character or
// none at a dot or the end, "*.*" every name, "*." names without an
// extension; letter case is ignored.
STANDIN_API bool AfxMatchesFileMask(LPCWSTR name, LPCWSTR mask);
