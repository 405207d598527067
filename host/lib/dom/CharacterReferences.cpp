#include "CharacterReferences.h"

#include <algorithm>

#include <standin/text.h>

#include "Ascii.h"
#include "Windows1252.h"

namespace dom {
namespace {

struct NamedReference {
  std::string_view name;
  std::string_view characters;
};

#include "html_references.inc"

const NamedReference* FindName(std::string_view name) {
  const auto* end = std::end(namedReferences);
  const auto* found = std::lower_bound(std::begin(namedReferences), end, name,
                                       [](const NamedReference& entry, std::string_view n) { return entry.name < n; });
  return found != end && found->name == name ? found : nullptr;
}

// The longest name of the table the text after '&' starts with. Names are
// letters and digits: one ending in ';' can only be the whole run of them
// and the ';' after it; a legacy one is a short prefix of the run. The run
// is ASCII, looked up as bytes.
template <class Char>
const NamedReference* LongestName(std::basic_string_view<Char> afterAmpersand) {
  char name[longestReferenceName + 1];
  size_t run = 0;
  while (run < afterAmpersand.size() && run < longestReferenceName && IsAsciiAlphanumeric(afterAmpersand[run])) {
    name[run] = static_cast<char>(afterAmpersand[run]);
    ++run;
  }
  if (run == 0) return nullptr;
  name[run] = ';';
  if (run < afterAmpersand.size() && afterAmpersand[run] == ';')
    if (const NamedReference* found = FindName(std::string_view(name, run + 1))) return found;
  for (size_t length = std::min(run, longestLegacyName); length > 0; --length)
    if (const NamedReference* found = FindName(std::string_view(name, length))) return found;
  return nullptr;
}

template <class Char>
int DigitValue(Char c, bool hex) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (hex && c >= 'a' && c <= 'f') return static_cast<int>(c - 'a') + 10;
  if (hex && c >= 'A' && c <= 'F') return static_cast<int>(c - 'A') + 10;
  return -1;
}

// What a numeric reference's value stands for.
char32_t NumericCharacter(char32_t value) {
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  if (value >= 0x80 && value < 0xA0) return FromWindows1252(static_cast<unsigned char>(value));
  return value;
}

// "&#" is at the start of text.
template <class Char>
size_t ReadNumeric(std::basic_string_view<Char> text, std::string& characters) {
  size_t i = 2;
  bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  size_t digits = i;
  char32_t value = 0;
  for (int digit; i < text.size() && (digit = DigitValue(text[i], hex)) >= 0; ++i)
    value = std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
  if (i == digits) return 0;
  if (i < text.size() && text[i] == ';') ++i;
  wchar_t character = static_cast<wchar_t>(NumericCharacter(value));
  standin::AppendUtf8(characters, std::wstring_view(&character, 1));
  return i;
}

}  // namespace

template <class Char>
size_t ReadReference(std::basic_string_view<Char> text, bool inAttribute, std::string& characters) {
  characters.clear();
  if (text.size() < 2) return 0;
  if (text[1] == '#') return ReadNumeric(text, characters);
  const NamedReference* found = LongestName(text.substr(1));
  if (found == nullptr) return 0;
  size_t length = 1 + found->name.size();
  if (inAttribute && found->name.back() != ';' && length < text.size() &&
      (text[length] == '=' || IsAsciiAlphanumeric(text[length])))
    return 0;
  characters.assign(found->characters);
  return length;
}

template size_t ReadReference(std::string_view, bool, std::string&);
template size_t ReadReference(std::wstring_view, bool, std::string&);

}  // namespace dom
