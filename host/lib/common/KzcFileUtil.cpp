// Copying, naming and testing files.
#include <KzcFileUtil.h>

#include <cerrno>
#include <cstdlib>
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

// A file exception's words for its cause alone, as pages and copies are reported.
std::string Reason(int cause, LONG osError) {
  CFileException exception(cause, osError);
  TCHAR reason[512];
  if (!exception.GetErrorMessage(reason, 512)) reason[0] = 0;
  return standin::EncodeUtf8(reason);
}

std::string ParentFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string RealPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  std::string real = resolved == nullptr ? "" : resolved;
  free(resolved);
  return real;
}

bool LiesIn(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (folder.back() == '/' || path[folder.size()] == '/');
}

enum class Source { opened, failed, passedOver };

// Opens the file a copy reads. A link is followed only to a file in its own
// folder or below: a template from elsewhere could otherwise publish any
// file of the user's (a key, a mail folder). A FIFO, socket or device is not
// even opened: opening one may block, or act.
Source OpenSource(const std::string& path, int& fd) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return Source::failed;
  std::string file = path;
  if (S_ISLNK(info.st_mode)) {
    file = RealPath(path);
    if (file.empty()) return Source::failed;
    if (!LiesIn(file, RealPath(ParentFolder(path)))) {
      host::ReportWarning(path + " was not copied: it leads to " + file + ", outside the template folder");
      return Source::passedOver;
    }
    if (stat(file.c_str(), &info) != 0) return Source::failed;
  }
  if (!S_ISREG(info.st_mode)) return Source::passedOver;
  fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return Source::failed;
  // Swapped for something else since it was looked at.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return Source::passedOver;
  return fcntl(fd, F_SETFL, 0) == 0 ? Source::opened : Source::failed;
}

// The copy, through a temporary file beside the destination renamed over
// it when whole; 0 or the errno that stopped it, the destination as it was.
int CopyThrough(int in, const std::string& to) {
  struct stat info;
  if (fstat(in, &info) != 0) return errno;
  std::string temporary;
  Descriptor out{standin::CreateTemporaryBeside(to, temporary)};
  if (out.fd < 0) return errno;
  // The permission bits alone: a setuid or setgid bit would let the copy run
  // with its owner's rights, which Windows' copy never grants.
  bool copied = CopyBytes(in, out.fd) && fchmod(out.fd, info.st_mode & 0777) == 0 && fsync(out.fd) == 0;
  int error = errno;
  copied = close(std::exchange(out.fd, -1)) == 0 && copied;
  if (!copied || rename(temporary.c_str(), to.c_str()) != 0) {
    error = copied ? errno : error;
    unlink(temporary.c_str());
    return error;
  }
  return 0;
}

}  // namespace

BOOL VlyCopyFile(LPCTSTR source, LPCTSTR destination, int, int) {
  std::string from = standin::NativePath(source);
  std::string to = standin::NativePath(destination);
  Descriptor in{-1};
  Source opened = OpenSource(from, in.fd);
  int error = opened == Source::failed ? errno : opened == Source::opened ? CopyThrough(in.fd, to) : ENOENT;
  if (error == 0) return TRUE;
  auto osError = static_cast<LONG>(standin::ErrnoToWin32(error));
  SetLastError(static_cast<DWORD>(osError));
  // The plug-in goes on without a word: the host says it when the run is over, and fails it.
  if (opened != Source::passedOver)
    host::ReportFileFailure(
        to, to + " was not copied from " + from + ": " + Reason(CFileException::OsErrorToException(osError), osError));
  return FALSE;
}

void VlyReportFileError(const CFileException* error) {
  // The cause alone: the message names the file in its own words.
  std::string file = standin::EncodeUtf8(error->m_strFileName.GetString());
  host::ReportFileFailure(file, file + " was not written: " + Reason(error->m_cause, error->m_lOsError));
}

void VlyReportFileRefusal(LPCTSTR path, LPCTSTR reason) {
  std::string file = standin::EncodeUtf8(path);
  host::ReportFileFailure(file, file + " was not written: " + standin::EncodeUtf8(reason));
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
