// File attributes. Read-only stands for the owner's missing write permission:
// setting it removes every write bit, clearing it gives the owner write
// permission back. A symbolic link is a reparse point and, as on Windows,
// its attributes are its own, not its target's (a link to a folder is also
// a directory). The file system has no other attributes of Windows.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include <standin/paths.h>
#include <standin/text.h>
#include <windows.h>

namespace {

DWORD AttributesOf(const struct stat& info) {
  DWORD attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

}  // namespace

DWORD WINAPI GetFileAttributesW(LPCWSTR fileName) {
  std::string path = standin::NativePath(fileName);
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    SetLastError(standin::ErrnoToWin32(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  if (!S_ISLNK(info.st_mode)) return AttributesOf(info);
  bool folder = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return FILE_ATTRIBUTE_REPARSE_POINT | (folder ? FILE_ATTRIBUTE_DIRECTORY : 0);
}

// A link's own attributes are set, never its target's. A link has no
// permission bits of its own (it is never read-only), so clearing read-only
// leaves it as it is; setting it fails.
BOOL WINAPI SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  std::string path = standin::NativePath(fileName);
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    SetLastError(standin::ErrnoToWin32(errno));
    return FALSE;
  }
  mode_t mode = info.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  // No-follow also when the file was swapped for a link since the lstat.
  if (mode != (info.st_mode & 07777) && fchmodat(AT_FDCWD, path.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) {
    SetLastError(standin::ErrnoToWin32(errno));
    return FALSE;
  }
  return TRUE;
}
