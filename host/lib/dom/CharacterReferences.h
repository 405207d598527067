// Character references as the HTML standard's tokenizer reads them: its
// whole table of names, the legacy names it takes without ';', numeric
// references 128 to 159 as windows-1252, and U+FFFD for what no character is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dom {

// Reads the reference that text, UTF-8 or wide, starts with (at its '&').
// Returns how many of its units it takes, with the characters it stands
// for in UTF-8 put in characters; 0 when the '&' is a literal one. In an
// attribute value a legacy name followed by '=' or a letter or digit is
// literal too.
template <class Char>
size_t ReadReference(std::basic_string_view<Char> text, bool inAttribute, std::string& characters);

}  // namespace dom
