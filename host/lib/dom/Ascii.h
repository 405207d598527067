// Markup's ASCII. HTML and XML take their letters, digits and white space
// from ASCII alone, and HTML folds the case of ASCII letters alone (the
// Kelvin sign is no "k" in a tag's name), in bytes and wide characters alike.
#pragma once

#include <type_traits>

namespace dom {

// A character as a number: a byte beyond ASCII is 0x80-0xFF, never negative.
template <class Char>
constexpr char32_t CodeOf(Char c) {
  return static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <class Char>
constexpr bool IsAsciiLetter(Char c) {
  char32_t code = CodeOf(c);
  return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
}

template <class Char>
constexpr bool IsAsciiDigit(Char c) {
  char32_t code = CodeOf(c);
  return code >= '0' && code <= '9';
}

template <class Char>
constexpr bool IsAsciiHexDigit(Char c) {
  char32_t code = CodeOf(c);
  return IsAsciiDigit(c) || (code >= 'a' && code <= 'f') || (code >= 'A' && code <= 'F');
}

template <class Char>
constexpr bool IsAsciiAlphanumeric(Char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c);
}

// XML's white space, which has no form feed.
template <class Char>
constexpr bool IsXmlSpace(Char c) {
  char32_t code = CodeOf(c);
  return code == ' ' || code == '\t' || code == '\n' || code == '\r';
}

// The first character of an XML name. Beyond ASCII every character is
// taken as one, and so every byte of its UTF-8: the parser judges those.
template <class Char>
constexpr bool IsXmlNameStart(Char c) {
  char32_t code = CodeOf(c);
  return IsAsciiLetter(c) || code == '_' || code == ':' || code >= 0x80;
}

template <class Char>
constexpr bool IsXmlNameChar(Char c) {
  char32_t code = CodeOf(c);
  return IsXmlNameStart(c) || IsAsciiDigit(c) || code == '-' || code == '.';
}

// HTML's letter case: ASCII's letters alone have one.
template <class Char>
constexpr Char AsciiUpper(Char c) {
  return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

}  // namespace dom
