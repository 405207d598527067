// The name an author probably meant by a misspelt one.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace check {

// The known name closest to name, without regard to letter case, when it
// is close enough to be a slip of the keyboard; empty otherwise.
std::wstring Closest(std::wstring_view name, std::initializer_list<const wchar_t*> known);

}  // namespace check
