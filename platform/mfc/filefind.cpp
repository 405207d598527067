// CFileFind over a directory stream. One entry is read ahead, so
// FindNextFile can tell whether another follows.
#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <optional>
#include <string_view>

#include <afx.h>
#include <standin/debugoutput.h>
#include <standin/paths.h>
#include <standin/text.h>

#include "filemask.h"

struct CFileFind::Search {
  DIR* directory = nullptr;
  CString root;        // the pattern up to its last separator, as given
  std::string native;  // the same folder for the file system
  std::optional<FileMask> mask;
  // An entry is looked at (stat) only when its attributes or length are
  // asked for: listing names alone costs no call per file.
  struct Entry {
    CString name;
    std::string nativeName;
    bool described = false;
    DWORD attributes = 0;
    ULONGLONG length = 0;
  };
  Entry current;
  Entry next;
  bool hasCurrent = false;
  bool hasNext = false;

  ~Search() {
    if (directory != nullptr) closedir(directory);
  }

  // Reads the following matching entry into `next`.
  void ReadAhead() {
    hasNext = false;
    while (dirent* entry = readdir(directory)) {
      std::string_view bytes(entry->d_name);
      std::wstring decoded = standin::DecodeUtf8(bytes);
      // A name that would not come back as the same bytes (not UTF-8, or
      // holding a separator of Windows paths) would open another file.
      if (!standin::IsWellFormedUtf8(bytes) || standin::HoldsPathSeparator(bytes)) {
        // Named whole and by its bytes: no wide text could name it.
        standin::OutputDebugLine("searchreg: " + native + entry->d_name +
                                 ": passed over: the name is not UTF-8 or holds a backslash");
        continue;
      }
      if (!mask->Matches(decoded)) continue;
      next.name = CString(decoded.c_str(), static_cast<int>(decoded.size()));
      next.nativeName = entry->d_name;
      next.described = false;
      hasNext = true;
      return;
    }
  }

  const Entry& Current() {
    if (!current.described) Describe(current);
    return current;
  }

  void Describe(Entry& entry) const {
    std::string path = native + entry.nativeName;
    const std::string& name = entry.nativeName;
    struct stat info;
    // A dangling link is still listed, as the link itself.
    if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0) info = {};
    entry.attributes = 0;
    if (S_ISDIR(info.st_mode)) entry.attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((info.st_mode & S_IWUSR) == 0) entry.attributes |= FILE_ATTRIBUTE_READONLY;
    if (name[0] == '.' && name != "." && name != "..") entry.attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (entry.attributes == 0) entry.attributes = FILE_ATTRIBUTE_NORMAL;
    entry.length = S_ISREG(info.st_mode) ? static_cast<ULONGLONG>(info.st_size) : 0;
    entry.described = true;
  }
};

CFileFind::CFileFind() = default;

CFileFind::~CFileFind() = default;

BOOL CFileFind::FindFile(LPCTSTR name, DWORD) {
  Close();
  CString pattern = name == NULL ? L"*.*" : name;
  std::wstring_view text(pattern.GetString(), static_cast<size_t>(pattern.GetLength()));
  int cut = static_cast<int>(standin::LastPartStart(text));
  auto search = std::make_unique<Search>();
  search->root = pattern.Left(cut);
  CString mask = pattern.Mid(cut);
  search->mask.emplace(std::wstring_view(mask.GetString(), static_cast<size_t>(mask.GetLength())));
  search->native = search->root.IsEmpty() ? "./" : standin::NativePath(search->root);
  search->directory = opendir(search->native.c_str());
  if (search->directory == nullptr || mask.IsEmpty()) {
    SetLastError(search->directory == nullptr ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  search->ReadAhead();
  if (!search->hasNext) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  m_search = std::move(search);
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (!m_search || !m_search->hasNext) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  m_search->current = m_search->next;
  m_search->hasCurrent = true;
  m_search->ReadAhead();
  return m_search->hasNext;
}

CString CFileFind::GetFileName() const { return m_search && m_search->hasCurrent ? m_search->current.name : CString(); }

CString CFileFind::GetFilePath() const {
  return m_search && m_search->hasCurrent ? m_search->root + m_search->current.name : CString();
}

CString CFileFind::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind(L'.');
  return dot <= 0 ? name : name.Left(dot);
}

ULONGLONG CFileFind::GetLength() const { return m_search && m_search->hasCurrent ? m_search->Current().length : 0; }

BOOL CFileFind::IsDots() const {
  CString name = GetFileName();
  return name == L"." || name == L"..";
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
  return m_search && m_search->hasCurrent && (m_search->Current().attributes & mask) != 0;
}

void CFileFind::Close() { m_search.reset(); }
