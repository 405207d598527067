// The one case-folding rule, from a table of Unicode's simple upper-case
// mappings (scripts/make-upper-case-table.pl writes it). The C library's
// towupper is not used: it follows the locale.
#include <standin/lettercase.h>

#include <algorithm>
#include <iterator>

#include <standin/text.h>

namespace standin {
namespace {

struct UpperCaseRun {
  char16_t first;
  char16_t last;
  unsigned char stride;
  int delta;
};

constexpr UpperCaseRun upperCaseRuns[] = {
#include "upper_case_table.inc"
};

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char UpperCaseAscii(char c) { return static_cast<char>(UpperCase(static_cast<wchar_t>(c))); }

}  // namespace

wchar_t UpperCase(wchar_t ch) {
  if (ch < L'a') return ch;
  if (ch <= L'z') return static_cast<wchar_t>(ch - L'a' + L'A');
  if (ch < 0x80 || ch > 0xFFFF) return ch;
  const UpperCaseRun* run = std::upper_bound(std::begin(upperCaseRuns), std::end(upperCaseRuns), ch,
                                             [](wchar_t c, const UpperCaseRun& r) { return c < r.first; });
  if (run == std::begin(upperCaseRuns)) return ch;
  --run;
  if (ch > run->last || (ch - run->first) % run->stride != 0) return ch;
  return static_cast<wchar_t>(ch + run->delta);
}

std::wstring UpperCase(std::wstring_view text) {
  std::wstring upper(text);
  for (wchar_t& ch : upper) ch = UpperCase(ch);
  return upper;
}

std::string UpperCaseUtf8(std::string_view text) {
  if (!IsAscii(text)) return EncodeUtf8(UpperCase(DecodeUtf8(text)));
  std::string upper(text);
  for (char& c : upper) c = UpperCaseAscii(c);
  return upper;
}

int CompareNoCase(std::wstring_view a, std::wstring_view b) {
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    wchar_t x = UpperCase(a[i]);
    wchar_t y = UpperCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

int CompareNoCaseUtf8(std::string_view a, std::string_view b) {
  if (!IsAscii(a) || !IsAscii(b)) return CompareNoCase(DecodeUtf8(a), DecodeUtf8(b));
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    char x = UpperCaseAscii(a[i]);
    char y = UpperCaseAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool EqualNoCaseUtf8(std::string_view a, std::string_view b) {
  // Upper-casing keeps an ASCII text's length: texts of other lengths differ.
  if (a.size() != b.size() && IsAscii(a) && IsAscii(b)) return false;
  return CompareNoCaseUtf8(a, b) == 0;
}

}  // namespace standin
