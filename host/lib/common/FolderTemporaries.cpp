/*
 * Locks a folder by its open descriptor and clears leftover temporary files from it.
 */
#include "FolderTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

bool TryLockFolder(int folder) { return flock(folder, LOCK_EX | LOCK_NB) == 0; }

void RemoveStaleTemporaries(int folder, bool (*isTemporary)(std::string_view name)) {
  // closedir closes the descriptor it works on; the duplicate keeps the caller's open, and its
  // lock held.
  int listing = dup(folder);
  DIR* entries = listing < 0 ? nullptr : fdopendir(listing);
  if (entries == nullptr) {
    if (listing >= 0) close(listing);
    return;
  }
  // The duplicate shares the caller's read offset, which an earlier listing may have left at the
  // end.
  rewinddir(entries);
  while (dirent* entry = readdir(entries)) {
    struct stat info;
    if (isTemporary(entry->d_name) && fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode))
      unlinkat(folder, entry->d_name, 0);
  }
  closedir(entries);
}

}  // namespace host
