// Copying, naming and testing files.
#include <KzcFileUtil.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <standin/temporaryfiles.h>
#include <standin/text.h>

#include "HostSettings.h"

namespace {

// Closes a descriptor when it goes.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

bool CopyBytes(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return false;
      done += put;
    }
  }
}

}  // namespace

BOOL VlyCopyFile(LPCTSTR source, LPCTSTR destination, int, int) {
  std::string from = standin::NativePath(source);
  std::string to = standin::NativePath(destination);
  Descriptor in{open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  struct stat info;
  if (in.fd < 0 || fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::string temporary;
  Descriptor out{standin::CreateTemporaryBeside(to, temporary)};
  if (out.fd < 0) {
    SetLastError(standin::ErrnoToWin32(errno));
    return FALSE;
  }
  // The permission bits alone: a setuid or setgid bit would let the copy run
  // with its owner's rights, which Windows' copy never grants.
  bool copied = fcntl(in.fd, F_SETFL, 0) == 0 && CopyBytes(in.fd, out.fd) && fchmod(out.fd, info.st_mode & 0777) == 0 &&
                fsync(out.fd) == 0;
  int error = errno;
  copied = close(std::exchange(out.fd, -1)) == 0 && copied;
  if (!copied || rename(temporary.c_str(), to.c_str()) != 0) {
    error = copied ? errno : error;
    unlink(temporary.c_str());
    SetLastError(standin::ErrnoToWin32(error));
    return FALSE;
  }
  return TRUE;
}

void VlyReportFileError(const CFileException* error) {
  // The cause alone: the message names the file in its own words.
  CFileException cause(error->m_cause, error->m_lOsError);
  TCHAR reason[512];
  if (!cause.GetErrorMessage(reason, 512)) reason[0] = 0;
  host::ReportPublishingFailure(standin::EncodeUtf8(error->m_strFileName.GetString()) +
                                " was not written: " + standin::EncodeUtf8(reason));
}

CString getBaseName(LPCTSTR path) {
  CString full = path;
  int cut = full.GetLength();
  while (cut > 0 && full[cut - 1] != L'\\' && full[cut - 1] != L'/') --cut;
  return full.Mid(cut);
}

int is_file(LPCTSTR path) {
  struct stat info;
  return stat(standin::NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) ? 1 : 0;
}
