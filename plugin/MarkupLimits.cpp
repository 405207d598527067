#include "MarkupLimits.h"

#include <cwchar>
#include <string_view>

namespace {

bool isSpace(wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == L'\f'; }

bool startsName(wchar_t ch) {
  return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || ch == L'_' || ch == L':' || ch >= 0x80;
}

// The position after the first end found from at, or the text's end.
size_t after(std::wstring_view text, size_t at, std::wstring_view end) {
  size_t found = text.find(end, at);
  return found == std::wstring_view::npos ? text.size() : found + end.size();
}

// Counts the attributes of the start tag whose name begins at i; stops
// counting past the limit. Leaves i after the tag.
int countAttributes(std::wstring_view text, size_t& i) {
  while (i < text.size() && !isSpace(text[i]) && text[i] != L'>' && text[i] != L'/') i++;
  int count = 0;
  while (i < text.size() && text[i] != L'>' && count <= maxAttributesPerTag) {
    wchar_t ch = text[i];
    if (isSpace(ch) || ch == L'/') {
      i++;
    } else if (ch == L'=') {
      i++;
      while (i < text.size() && isSpace(text[i])) i++;
      if (i < text.size() && (text[i] == L'"' || text[i] == L'\'')) {
        size_t close = text.find(text[i], i + 1);
        i = close == std::wstring_view::npos ? text.size() : close + 1;
      } else {
        while (i < text.size() && !isSpace(text[i]) && text[i] != L'>') i++;
      }
    } else {
      count++;  // a name, with or without a value
      while (i < text.size() && !isSpace(text[i]) && text[i] != L'=' && text[i] != L'>' && text[i] != L'/') i++;
    }
  }
  return count;
}

}  // namespace

bool hasTagOfTooManyAttributes(const wchar_t* text, int length) {
  if (text == NULL || length <= 0) return false;
  std::wstring_view markup(text, static_cast<size_t>(length));
  for (size_t i = markup.find(L'<'); i < markup.size(); i = markup.find(L'<', i)) {
    std::wstring_view rest = markup.substr(i);
    if (rest.starts_with(L"<!--")) {
      i = after(markup, i + 4, L"-->");
    } else if (rest.starts_with(L"<![CDATA[")) {
      i = after(markup, i + 9, L"]]>");
    } else if (rest.starts_with(L"<?")) {
      i = after(markup, i + 2, L"?>");
    } else if (rest.size() > 1 && startsName(rest[1])) {
      i++;
      if (countAttributes(markup, i) > maxAttributesPerTag) return true;
    } else {
      i++;  // an end tag, a declaration or a lone '<': nothing counted
    }
  }
  return false;
}
