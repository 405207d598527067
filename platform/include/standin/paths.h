// Windows paths as the stand-ins and the host take them: which characters
// separate their parts, where the last part begins, and the native path the
// file system is given for one.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace standin {

// Windows takes '/' for a separator as well as '\'.
constexpr bool IsPathSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

// A native name holding '\' would name another file in a Windows path. The
// file system lists no name holding '/', its own separator.
inline bool HoldsPathSeparator(std::string_view nativeName) { return nativeName.find('\\') != std::string_view::npos; }

// Where the path's last part begins: just after its last separator, 0 when
// it has none, the whole length when it ends in one.
STANDIN_API size_t LastPartStart(std::wstring_view path);

// A Windows-style path as the file system takes it: UTF-8, '\' as '/'.
STANDIN_API std::string NativePath(LPCWSTR path);

}  // namespace standin
