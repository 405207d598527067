// Text conversions of the stand-in: the process's ANSI code page and UTF-8.
// Windows gets these from its code-page tables; here iconv.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace standin {

// Selects the ANSI code page by its iconv name (e.g. "CP932"); FALSE, and no
// change, when iconv does not know it. Until set, it is the locale's codeset,
// UTF-8 under the C/POSIX locale.
STANDIN_API BOOL SetAnsiCodePage(const char* iconvName);
STANDIN_API std::string AnsiCodePage();

// Bytes that do not decode become U+FFFD; decoding never fails.
STANDIN_API std::wstring DecodeAnsi(std::string_view bytes);
// The same into out, which has room for capacity characters: returns how
// many the whole text takes, and out holds them when that is no more than
// capacity. In the UTF-8 code page bytes.size() is always room enough.
STANDIN_API size_t DecodeAnsi(std::string_view bytes, wchar_t* out, size_t capacity);
// Encodes one character; false when the code page cannot hold it.
STANDIN_API bool EncodeAnsiChar(wchar_t ch, std::string& out);

// Decodes bytes in the charset iconv knows by that name, bad bytes as
// U+FFFD; false, and text untouched, when iconv does not know the name.
STANDIN_API bool DecodeCharset(const char* iconvName, std::string_view bytes, std::wstring& text);

// True when bytes are well-formed UTF-8, which DecodeUtf8 decodes and
// EncodeUtf8 gives back unchanged.
STANDIN_API bool IsWellFormedUtf8(std::string_view bytes);
STANDIN_API std::wstring DecodeUtf8(std::string_view bytes);
// Decodes whole characters from the front of bytes, at most capacity of
// them, into out; drops what it decoded from bytes and returns the count.
STANDIN_API size_t DecodeUtf8Prefix(std::string_view& bytes, wchar_t* out, size_t capacity);
STANDIN_API void AppendDecodedUtf8(std::wstring& text, std::string_view bytes);
STANDIN_API std::string EncodeUtf8(std::wstring_view text);
// Writes the Utf8Size(text) bytes at out; returns their end.
STANDIN_API char* EncodeUtf8(std::wstring_view text, char* out);
STANDIN_API void AppendUtf8(std::string& bytes, std::wstring_view text);
// The bytes AppendUtf8 would append.
STANDIN_API size_t Utf8Size(std::wstring_view text);

// Text for a terminal, each item on its line whatever it holds: a
// backslash, a tab, a line break and a carriage return as \\, \t, \n and
// \r, every other control character (C0, DEL, C1) and every byte that is
// not UTF-8 as \x and two hex digits. The rest stays as it is.
STANDIN_API std::string EscapeControls(std::string_view utf8);

// The last Windows error for an errno value.
STANDIN_API DWORD ErrnoToWin32(int error);

}  // namespace standin
