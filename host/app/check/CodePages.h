// The code page a definition file is read in, and the one that would read
// it when its bytes are not valid in that.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace check {

// Where in text, decoded from bytes in the code page, the first byte that
// did not decode stands (as U+FFFD); nothing when every byte decoded.
std::optional<size_t> FirstUndecodable(std::string_view bytes, const std::wstring& text);

// The encoding an XML declaration at the start of bytes names; empty without one.
std::string DeclaredEncoding(std::string_view bytes);

// A --codepage that reads every byte: the declared encoding when it does
// (Shift_JIS as CP932, as Windows and browsers read it), else a common one;
// empty when none does.
std::string CodePageThatReads(std::string_view bytes, const std::string& declared);

// Whether two iconv names name one encoding ("utf8" and "UTF-8").
bool SameEncoding(const std::string& a, const std::string& b);

}  // namespace check
