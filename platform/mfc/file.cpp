// CFile over a file descriptor.
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <afx.h>
#include <standin/paths.h>
#include <standin/temporaryfiles.h>
#include <standin/text.h>

namespace {

int OpenMode(UINT flags) {
  int mode = O_CLOEXEC;
  switch (flags & 0x3) {
    case CFile::modeWrite: mode |= O_WRONLY; break;
    case CFile::modeReadWrite: mode |= O_RDWR; break;
    default: mode |= O_RDONLY; break;
  }
  if (flags & CFile::modeCreate) mode |= O_CREAT | ((flags & CFile::modeNoTruncate) ? 0 : O_TRUNC);
  // Without O_NONBLOCK opening a FIFO would wait for a peer. Only regular
  // files are kept open, and on those the flag has no effect (open(2)), so
  // it is not cleared.
  return mode | O_NONBLOCK;
}

bool Replaces(UINT flags) {
  return (flags & CFile::modeCreate) && !(flags & CFile::modeNoTruncate) && (flags & 0x3) != CFile::modeRead;
}

// A new file beside path, with the mode the destination has or a new file
// would get; -1 with errno when path cannot be replaced. A symbolic link is
// replaced like a missing file, never written through.
int CreateReplacement(const std::string& path, std::string& temporary) {
  struct stat existing;
  mode_t mode;
  bool exists = lstat(path.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return -1;
  if (exists && !S_ISLNK(existing.st_mode)) {
    if (!S_ISREG(existing.st_mode) || (existing.st_mode & S_IWUSR) == 0) {
      errno = EACCES;
      return -1;
    }
    mode = existing.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  int fd = standin::CreateTemporaryBeside(path, temporary);
  if (fd >= 0 && fchmod(fd, mode) != 0) {
    int error = errno;
    close(fd);
    unlink(temporary.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

// As MFC's, the destructor closes the file; while an exception unwinds the
// stack the replacement is dropped instead, the old file left as it was.
CFile::~CFile() {
  if (m_fd < 0) return;
  if (std::uncaught_exceptions() > m_exceptionsAtOpen) {
    Abort();
    return;
  }
  try {
    Close();
  } catch (CException* e) {
    e->Delete();
  }
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  Abort();
  std::string path = standin::NativePath(fileName);
  CString name = fileName;  // before the file is made: from then on nothing may throw
  std::string temporary;
  int fd = Replaces(openFlags) ? CreateReplacement(path, temporary) : open(path.c_str(), OpenMode(openFlags), 0666);
  int failure = fd < 0 ? errno : 0;
  struct stat info;
  if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    // Windows opens only files here: a folder, a FIFO or a device is refused.
    close(fd);
    fd = -1;
    failure = EACCES;
  }
  if (fd < 0) {
    DWORD osError = standin::ErrnoToWin32(failure);
    SetLastError(osError);
    if (error != NULL) {
      error->m_cause = CFileException::OsErrorToException(static_cast<LONG>(osError));
      error->m_lOsError = static_cast<LONG>(osError);
      error->m_strFileName = fileName;
    }
    return FALSE;
  }
  m_fd = fd;
  m_strFileName = std::move(name);
  m_exceptionsAtOpen = std::uncaught_exceptions();
  if (!temporary.empty()) {
    m_replacing = std::move(path);
    m_temporary = std::move(temporary);
  }
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  auto* bytes = static_cast<char*>(buffer);
  UINT total = 0;
  while (total < count) {
    ssize_t got = read(m_fd, bytes + total, count - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowLastError();
    if (got == 0) break;
    total += static_cast<UINT>(got);
  }
  return total;
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  const auto* bytes = static_cast<const char*>(buffer);
  UINT total = 0;
  while (total < count) {
    ssize_t put = write(m_fd, bytes + total, count - total);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) ThrowLastError();
    total += static_cast<UINT>(put);
  }
}

ULONGLONG CFile::GetLength() const {
  struct stat info;
  if (m_fd < 0 || fstat(m_fd, &info) != 0) ThrowLastError();
  return static_cast<ULONGLONG>(info.st_size);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  off_t at = m_fd < 0 ? -1 : lseek(m_fd, static_cast<off_t>(offset), whence);
  if (at < 0) AfxThrowFileException(CFileException::badSeek, standin::ErrnoToWin32(errno), m_strFileName);
  return static_cast<ULONGLONG>(at);
}

void CFile::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  m_fd = -1;
  std::string temporary = std::move(m_temporary);
  std::string destination = std::move(m_replacing);
  m_temporary.clear();
  m_replacing.clear();
  // Synced before it takes the destination's name, as a copy is: after a
  // crash the destination holds the old file or the new one, whole.
  bool synced = temporary.empty() || fsync(fd) == 0;
  int error = errno;
  // A delayed write error (a full disk on some file systems) shows up here.
  bool closed = close(fd) == 0 || errno == EINTR;
  if (synced && closed && (temporary.empty() || rename(temporary.c_str(), destination.c_str()) == 0)) return;
  if (synced) error = errno;
  if (!temporary.empty()) unlink(temporary.c_str());
  errno = error;
  ThrowLastError();
}

void CFile::Abort() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  if (!m_temporary.empty()) unlink(m_temporary.c_str());
  m_temporary.clear();
  m_replacing.clear();
}

void CFile::ThrowLastError() const {
  auto osError = static_cast<LONG>(standin::ErrnoToWin32(errno));
  AfxThrowFileException(CFileException::OsErrorToException(osError), osError, m_strFileName);
}
