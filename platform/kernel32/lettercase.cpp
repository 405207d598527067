// Windows' case-folding rule, from a table of Unicode's simple upper-case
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

// The rule itself, called directly by what follows, not through the
// library's exported UpperCase.
wchar_t Fold(wchar_t ch) {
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

int Order(size_t a, size_t b) { return a == b ? 0 : a < b ? -1 : 1; }

}  // namespace

wchar_t UpperCase(wchar_t ch) { return Fold(ch); }

std::wstring UpperCase(std::wstring_view text) {
  std::wstring upper(text);
  for (wchar_t& ch : upper) ch = Fold(ch);
  return upper;
}

std::string UpperCaseUtf8(std::string_view text) {
  if (!IsAscii(text)) return EncodeUtf8(UpperCase(DecodeUtf8(text)));
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(Fold(c));
  return upper;
}

int CompareNoCase(std::wstring_view a, std::wstring_view b) {
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;  // one character, one upper-case letter
    wchar_t x = Fold(a[i]);
    wchar_t y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return Order(a.size(), b.size());
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

int CompareNoCaseUtf8(std::string_view a, std::string_view b) {
  // Byte by byte while both are ASCII, one character a byte; from the first
  // byte that is not, both rest decoded, each from a character's start.
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if ((x | y) >= 0x80) return CompareNoCase(DecodeUtf8(a.substr(i)), DecodeUtf8(b.substr(i)));
    if (x == y) continue;
    wchar_t upperX = Fold(x);
    wchar_t upperY = Fold(y);
    if (upperX != upperY) return upperX < upperY ? -1 : 1;
  }
  // The longer one's rest is at least one more character, whatever it holds.
  return Order(a.size(), b.size());
}

bool EqualNoCaseUtf8(std::string_view a, std::string_view b) { return CompareNoCaseUtf8(a, b) == 0; }

bool EqualNoCaseUtf8(std::string_view utf8, std::wstring_view text) {
  // ASCII compared where it lies, one character a byte; from the first
  // character that is not, the rest of the bytes decoded.
  size_t common = std::min(utf8.size(), text.size());
  for (size_t i = 0; i < common; ++i) {
    auto x = static_cast<unsigned char>(utf8[i]);
    wchar_t y = text[i];
    if (x >= 0x80 || static_cast<char32_t>(y) >= 0x80) return EqualNoCase(DecodeUtf8(utf8.substr(i)), text.substr(i));
    if (x != y && Fold(x) != Fold(y)) return false;
  }
  return utf8.size() == text.size();
}

}  // namespace standin
