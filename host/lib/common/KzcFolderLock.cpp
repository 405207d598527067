#include <KzcFolderLock.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include <standin/paths.h>
#include <standin/signals.h>
#include <standin/temporaryfiles.h>

#include "FolderTemporaries.h"
#include "HostSettings.h"

namespace {

// Asked to end before publishing began, while waiting for the folder too:
// nothing is begun. Once the folder is held, publishing is finished before
// the program ends.
bool SignalCameFirst(const std::string& path) {
  int signal = standin::EndingSignal();
  if (signal == 0) return false;
  host::ReportPublishingFailure("nothing was published into " + path + ": " + standin::SignalName(signal) +
                                " came first");
  return true;
}

}  // namespace

CKzcFolderLock::CKzcFolderLock() : m_fd(-1) {}

CKzcFolderLock::~CKzcFolderLock() { Unlock(); }

void CKzcFolderLock::Unlock() {
  if (m_fd >= 0) close(m_fd);  // closing releases the lock
  m_fd = -1;
}

BOOL CKzcFolderLock::Lock(LPCTSTR folder) {
  std::string path = standin::NativePath(folder);
  if (SignalCameFirst(path)) return FALSE;
  // Made only now, so that a run that publishes nothing leaves no folder behind.
  std::error_code notMade;
  std::filesystem::create_directories(path, notMade);
  if (notMade) {
    host::ReportPublishingFailure("cannot create the output folder " + path + ": " + notMade.message() +
                                  ", nothing was published");
    return FALSE;
  }
  m_fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened cannot be written either: the writes
  // that follow fail and are reported one by one.
  if (m_fd < 0) return TRUE;
  auto timeout = std::chrono::milliseconds(host::CurrentSettings().publishLockTimeoutMs);
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!host::TryLockFolder(m_fd)) {
    if (errno == EINTR) continue;
    if (SignalCameFirst(path)) {
      Unlock();
      return FALSE;
    }
    // A file system without locks is published into as if by one run; what
    // may be another's temporary file stays.
    if (errno != EWOULDBLOCK) return TRUE;
    if (std::chrono::steady_clock::now() >= deadline) {
      close(m_fd);
      m_fd = -1;
      host::ReportPublishingFailure("another run is publishing into " + path + "; gave up after " +
                                    std::to_string(timeout.count() / 1000) + " seconds, nothing was published");
      return FALSE;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  host::RemoveStaleTemporaries(m_fd, standin::IsTemporaryName);
  return TRUE;
}
