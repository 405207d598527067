#include "MarkupLimits.h"

#include <string>
#include <string_view>

namespace {

// The markup's characters as numbers: a UTF-8 byte beyond ASCII counts as
// a name's, as the character it is part of does.
char32_t code(wchar_t ch) { return static_cast<char32_t>(ch); }
char32_t code(char ch) { return static_cast<unsigned char>(ch); }

template <typename Char>
bool isSpace(Char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f';
}

template <typename Char>
bool startsName(Char ch) {
  char32_t c = code(ch);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

// The position after the first end found from at, or the text's end.
template <typename Char>
size_t after(std::basic_string_view<Char> text, size_t at, const char* end) {
  std::basic_string<Char> wanted(end, end + std::char_traits<char>::length(end));
  size_t found = text.find(wanted, at);
  return found == std::basic_string_view<Char>::npos ? text.size() : found + wanted.size();
}

template <typename Char>
bool startsWith(std::basic_string_view<Char> text, const char* start) {
  size_t length = std::char_traits<char>::length(start);
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; i++)
    if (code(text[i]) != static_cast<unsigned char>(start[i])) return false;
  return true;
}

// Counts the attributes of the start tag whose name begins at i; stops
// counting past the limit. Leaves i after the tag.
template <typename Char>
int countAttributes(std::basic_string_view<Char> text, size_t& i) {
  while (i < text.size() && !isSpace(text[i]) && text[i] != '>' && text[i] != '/') i++;
  int count = 0;
  while (i < text.size() && text[i] != '>' && count <= maxAttributesPerTag) {
    Char ch = text[i];
    if (isSpace(ch) || ch == '/') {
      i++;
    } else if (ch == '=') {
      i++;
      while (i < text.size() && isSpace(text[i])) i++;
      if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        size_t close = text.find(text[i], i + 1);
        i = close == std::basic_string_view<Char>::npos ? text.size() : close + 1;
      } else {
        while (i < text.size() && !isSpace(text[i]) && text[i] != '>') i++;
      }
    } else {
      count++;  // a name, with or without a value
      while (i < text.size() && !isSpace(text[i]) && text[i] != '=' && text[i] != '>' && text[i] != '/') i++;
    }
  }
  return count;
}

// Passes over the comment whose text begins at i, adding to copies what the
// parser copies naming each "--" in it (the comment so far); leaves i after
// the comment.
template <typename Char>
void passComment(std::basic_string_view<Char> text, size_t& i, ULONGLONG& copies) {
  size_t start = i;
  for (; i + 1 < text.size(); i++) {
    if (text[i] != '-' || text[i + 1] != '-') continue;
    if (i + 2 < text.size() && text[i + 2] == '>') {
      i += 3;
      return;
    }
    copies += i - start;
  }
  i = text.size();
}

template <typename Char>
CString overLimits(std::basic_string_view<Char> markup) {
  // Shorter markup, as a definition file mostly is, holds neither.
  if (markup.size() < shortestOfTooManyAttributes) return CString();
  ULONGLONG copies = 0;
  for (size_t i = markup.find('<'); i < markup.size(); i = markup.find('<', i)) {
    std::basic_string_view<Char> rest = markup.substr(i);
    if (startsWith(rest, "<!--")) {
      i += 4;
      passComment(markup, i, copies);
      if (copies > maxDoubleHyphenCopies) return L"its comments hold \"--\" too often for their length";
    } else if (startsWith(rest, "<![CDATA[")) {
      i = after(markup, i + 9, "]]>");
    } else if (startsWith(rest, "<?")) {
      i = after(markup, i + 2, "?>");
    } else if (rest.size() > 1 && startsName(rest[1])) {
      i++;
      if (countAttributes(markup, i) > maxAttributesPerTag) return tooManyAttributesReason();
    } else {
      i++;  // an end tag, a declaration or a lone '<': nothing counted
    }
  }
  return CString();
}

}  // namespace

CString xmlOverLimits(const wchar_t* text, int length) {
  if (text == NULL || length <= 0) return CString();
  return overLimits(std::wstring_view(text, static_cast<size_t>(length)));
}

CString xmlOverLimits(std::string_view text) { return overLimits(text); }

CString tooLargeReason(ULONGLONG limit) {
  CString text;
  text.Format(L"larger than %d MB", static_cast<int>(limit >> 20));
  return text;
}

CString tooManyAttributesReason() {
  CString text;
  text.Format(L"a start tag holds more than %d attributes", maxAttributesPerTag);
  return text;
}
