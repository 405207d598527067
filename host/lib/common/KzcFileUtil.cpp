// Copying, naming and testing files.
#include <KzcFileUtil.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <standin/paths.h>
#include <standin/temporaryfiles.h>
#include <standin/text.h>

#include "HostSettings.h"
#include "TemplateLinks.h"

namespace {

// Closes a descriptor when it goes.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// Copies length bytes from offset (to the end of the file when it is
// shorter) with copy_file_range, so that a file system that can share or
// clone blocks does; with pread and pwrite where the kernel cannot copy
// between the two files.
bool CopyRange(int from, int to, off_t offset, off_t length) {
  off_t in = offset;
  off_t out = offset;
  while (length > 0) {
    ssize_t copied = copy_file_range(from, &in, to, &out, static_cast<size_t>(length), 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) break;
    if (copied < 0) return false;
    if (copied == 0) return true;
    length -= copied;
  }
  char buffer[64 * 1024];
  while (length > 0) {
    ssize_t got = pread(from, buffer, static_cast<size_t>(std::min<off_t>(length, sizeof buffer)), in);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = pwrite(to, buffer + done, static_cast<size_t>(got - done), out);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return false;
      done += put;
      out += put;
    }
    in += got;
    length -= got;
  }
  return true;
}

// Copies the file's data a stretch at a time, so that its holes stay holes
// (the end too, by the size given last); every byte where the file system
// cannot say where data lies.
bool CopyBytes(int from, int to) {
  off_t at = 0;
  for (;;) {
    off_t data = lseek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // nothing but a hole from here
    if (data < 0) return CopyRange(from, to, at, std::numeric_limits<off_t>::max() - at);
    off_t hole = lseek(from, data, SEEK_HOLE);
    if (hole < 0 || !CopyRange(from, to, data, hole - data)) return false;
    at = hole;
  }
  off_t end = lseek(from, 0, SEEK_END);
  return end >= 0 && ftruncate(to, end) == 0;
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

// Empty, with errno saying why, when the path leads nowhere.
std::string RealPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  int error = errno;
  std::string real = resolved == nullptr ? "" : resolved;
  free(resolved);
  errno = error;
  return real;
}

std::string LinkTarget(const std::string& link) {
  std::string target(PATH_MAX, '\0');
  ssize_t length = readlink(link.c_str(), target.data(), target.size());
  target.resize(length < 0 ? 0 : static_cast<size_t>(length));
  return target;
}

bool LiesIn(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (folder.back() == '/' || path[folder.size()] == '/');
}

bool LeadsOutside(const std::string& link, const std::string& target) {
  return !LiesIn(target, RealPath(ParentFolder(link)));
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
    // Nothing to copy, as with a FIFO; an editor leaves such links while a
    // file is open (.#navi.htm), so the run goes on.
    if (file.empty() && errno == ENOENT) {
      host::ReportWarning(path + " was not copied: it is a link to " + LinkTarget(path) + ", which does not exist");
      return Source::passedOver;
    }
    if (file.empty()) return Source::failed;
    if (LeadsOutside(path, file)) {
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

}  // namespace

std::string host::LinkLeadingOutside(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return "";
  std::string file = RealPath(path);
  return !file.empty() && LeadsOutside(path, file) ? file : "";
}

namespace {

// A copy written whole to its temporary file beside the destination, to be
// synced and then renamed over it.
struct Written {
  std::string temporary;
  std::string from;
  std::string to;
  int fd = -1;    // kept open while a batch may sync the copy alone
  int error = 0;  // closing or syncing it, in a batch
};

void ReportNotCopied(const Written& copy, int error) {
  auto osError = static_cast<LONG>(standin::ErrnoToWin32(error));
  SetLastError(static_cast<DWORD>(osError));
  // The plug-in goes on without a word: the host says it when the run is over, and fails it.
  host::ReportFileFailure(copy.to, copy.to + " was not copied from " + copy.from + ": " +
                                       Reason(CFileException::OsErrorToException(osError), osError));
}

// Puts the copy in its destination's place once it is synced (sync tells
// whether it was, 0 or an errno); else removes it and reports why.
bool Place(const Written& copy, int error) {
  if (error == 0 && rename(copy.temporary.c_str(), copy.to.c_str()) == 0) return true;
  if (error == 0) error = errno;
  unlink(copy.temporary.c_str());
  ReportNotCopied(copy, error);
  return false;
}

// The copy's temporary file, written whole; 0 or the errno that stopped it,
// nothing left behind. Alone, synced and closed; in a batch, left open for
// the batch to sync.
int Write(int in, Written& copy, bool alone) {
  struct stat info;
  if (fstat(in, &info) != 0) return errno;
  Descriptor out{standin::CreateTemporaryBeside(copy.to, copy.temporary)};
  if (out.fd < 0) return errno;
  // The permission bits alone: a setuid or setgid bit would let the copy run
  // with its owner's rights, which Windows' copy never grants.
  bool written = CopyBytes(in, out.fd) && fchmod(out.fd, info.st_mode & 0777) == 0 && (!alone || fsync(out.fd) == 0);
  int error = errno;
  if (written && !alone) {
    copy.fd = std::exchange(out.fd, -1);
    return 0;
  }
  written = close(std::exchange(out.fd, -1)) == 0 && written;
  if (written) return 0;
  if (error == 0) error = errno;
  unlink(copy.temporary.c_str());
  return error;
}

// The copies of the batches open on this thread (a batch made while one
// lives joins it), with a descriptor of each folder they go to, opened
// before the first copy into it was written: syncing its file system
// reports any failure to write what was written since. Null when no batch
// is open.
struct Batch {
  std::vector<Written> copies;
  std::map<std::string, int> folders;
};
thread_local Batch* openBatch = nullptr;
thread_local int openBatches = 0;

// The folder's descriptor, opened the first time; -1 when it cannot be.
int FolderOf(Batch& batch, const std::string& path) {
  std::string folder = ParentFolder(path);
  auto found = batch.folders.find(folder);
  if (found == batch.folders.end())
    found = batch.folders.emplace(folder, open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)).first;
  return found->second;
}

// A few copies are synced each on its own, all before any is placed; more
// are closed as they are written and synced by syncing the file systems of
// their folders at once: one journal commit and one cache flush for all.
constexpr size_t syncedAlone = 16;

// Closes a copy's descriptor; 0 or the errno closing gave.
int CloseCopy(Written& copy) { return copy.fd < 0 || close(std::exchange(copy.fd, -1)) == 0 ? 0 : errno; }

// Syncs every copy of the batch, then places them all. Nothing tells which
// file a failure to sync a file system was in: then none is placed. A batch
// settles in its destructor, so this needs no memory and throws nothing: a
// copy whose failure cannot be reported for want of memory is removed all
// the same, and said in words that need none.
void Settle(Batch& batch) {
  if (batch.copies.size() <= syncedAlone) {
    for (Written& copy : batch.copies)
      if (fsync(copy.fd) != 0) copy.error = errno;
  } else {
    int error = 0;
    for (const auto& [folder, fd] : batch.folders)
      if (error == 0 && (fd < 0 || syncfs(fd) != 0)) error = fd < 0 ? EIO : errno;
    if (error != 0)
      for (Written& copy : batch.copies) copy.error = error;
  }
  for (Written& copy : batch.copies) {
    int closed = CloseCopy(copy);
    try {
      Place(copy, copy.error != 0 ? copy.error : closed);
    } catch (...) {
      host::ReportPublishingFailureWithoutAllocating("not every template file was copied: out of memory");
    }
  }
  for (const auto& [folder, fd] : batch.folders)
    if (fd >= 0) close(fd);
  batch.folders.clear();
  batch.copies.clear();
}

// Adds a written copy to the batch; from the first too many to be synced
// alone, every copy is closed, to be synced with its file system: those
// held so far at that one, each later one as it comes.
void Hold(Batch& batch, Written&& copy) {
  try {
    batch.copies.push_back(std::move(copy));
  } catch (...) {
    CloseCopy(copy);
    unlink(copy.temporary.c_str());
    throw;
  }
  size_t held = batch.copies.size();
  if (held <= syncedAlone) return;
  for (size_t i = held == syncedAlone + 1 ? 0 : held - 1; i < held; ++i)
    if (int error = CloseCopy(batch.copies[i])) batch.copies[i].error = error;
}

}  // namespace

BOOL VlyCopyFile(LPCTSTR source, LPCTSTR destination, int, int) {
  Written copy{"", standin::NativePath(source), standin::NativePath(destination)};
  Descriptor in{-1};
  Source opened = OpenSource(copy.from, in.fd);
  if (opened == Source::opened && openBatch != nullptr) FolderOf(*openBatch, copy.to);
  int error = opened == Source::failed   ? errno
              : opened == Source::opened ? Write(in.fd, copy, openBatch == nullptr)
                                         : ENOENT;
  if (error != 0) {
    if (opened == Source::passedOver)
      SetLastError(standin::ErrnoToWin32(error));
    else
      ReportNotCopied(copy, error);
    return FALSE;
  }
  if (openBatch == nullptr) return Place(copy, 0) ? TRUE : FALSE;
  Hold(*openBatch, std::move(copy));
  return TRUE;
}

CKzcCopyBatch::CKzcCopyBatch() {
  if (openBatches == 0) openBatch = new Batch;
  ++openBatches;  // once the batch is there: making it may throw
}

CKzcCopyBatch::~CKzcCopyBatch() {
  Commit();
  if (--openBatches == 0) delete std::exchange(openBatch, nullptr);
}

void CKzcCopyBatch::Commit() {
  if (openBatch != nullptr) Settle(*openBatch);
}

namespace {

void ReportNotWritten(const std::string& file, const std::string& reason) {
  host::ReportFileFailure(file, file + " was not written: " + reason);
}

}  // namespace

void VlyReportFileError(const CFileException* error) {
  // The cause alone: the message names the file in its own words.
  ReportNotWritten(standin::EncodeUtf8(error->m_strFileName.GetString()), Reason(error->m_cause, error->m_lOsError));
}

void VlyReportFileRefusal(LPCTSTR path, LPCTSTR reason) {
  ReportNotWritten(standin::EncodeUtf8(path), standin::EncodeUtf8(reason));
}

CString getBaseName(LPCTSTR path) {
  CString full = path;
  std::wstring_view text(full.GetString(), static_cast<size_t>(full.GetLength()));
  return full.Mid(static_cast<int>(standin::LastPartStart(text)));
}

int is_file(LPCTSTR path) {
  struct stat info;
  return stat(standin::NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) ? 1 : 0;
}
