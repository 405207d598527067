// Windows paths: their separators, their last part and their native form.
#include <standin/paths.h>

#include <standin/text.h>

namespace standin {

size_t LastPartStart(std::wstring_view path) {
  size_t start = path.size();
  while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
  return start;
}

std::string NativePath(LPCWSTR path) {
  std::string native = EncodeUtf8(path == nullptr ? L"" : path);
  for (char& c : native)
    if (c == '\\') c = '/';  // '/' is the native separator already
  return native;
}

}  // namespace standin
