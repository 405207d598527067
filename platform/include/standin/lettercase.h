// Letter case as Windows' ordinal comparisons ignore it: every character is
// taken as its simple upper-case letter, whatever the locale, so that "I"
// and "i" are one letter under a Turkish locale too. The stand-ins and the
// host compare names and texts by it; markup folds ASCII alone (dom/Ascii.h).
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace standin {

// The character's simple upper-case mapping; the character itself when it
// has none. Beyond the Basic Multilingual Plane nothing changes: Windows
// folds UTF-16 units, and a surrogate has no case.
STANDIN_API wchar_t UpperCase(wchar_t ch);
STANDIN_API std::wstring UpperCase(std::wstring_view text);
// The same for UTF-8 text, such as the DOM keeps.
STANDIN_API std::string UpperCaseUtf8(std::string_view text);

// Ordinal order of the upper-cased texts: negative, 0 or positive.
STANDIN_API int CompareNoCase(std::wstring_view a, std::wstring_view b);
STANDIN_API bool EqualNoCase(std::wstring_view a, std::wstring_view b);
STANDIN_API int CompareNoCaseUtf8(std::string_view a, std::string_view b);
STANDIN_API bool EqualNoCaseUtf8(std::string_view a, std::string_view b);
// UTF-8 text, such as the DOM keeps, against wide text.
STANDIN_API bool EqualNoCaseUtf8(std::string_view utf8, std::wstring_view text);

}  // namespace standin
