// Text boundaries through ICU's break iterators, over UTF-16 copies of our
// UTF-32 text.
#include "textbreaks.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "canvas.h"

namespace standin {
namespace {

// A UTF-16 copy of the text and where each character starts in it.
struct Utf16 {
  icu::UnicodeString text;
  std::vector<int> offsets;  // one per character, and one for the end

  // For a, U+1F600, b the offsets are 0, 1, 3 and 4: the middle character takes two UTF-16 units.
  // The closing entry lets the text's end be converted too.
  explicit Utf16(const CString& source) {
    offsets.reserve(static_cast<size_t>(source.GetLength()) + 1);
    for (int i = 0; i < source.GetLength(); ++i) {
      offsets.push_back(text.length());
      text.append(static_cast<UChar32>(source[i]));
    }
    offsets.push_back(text.length());
  }
  int ToUtf16(int at) const { return offsets[static_cast<size_t>(at)]; }
  int FromUtf16(int offset) const {
    // The offsets rise strictly, so an offset that starts a character is found exactly; one inside
    // a surrogate pair gives the following character.
    return static_cast<int>(std::lower_bound(offsets.begin(), offsets.end(), offset) - offsets.begin());
  }
};

// The iterator refers to the text rather than copying it, so the Utf16 must outlive it. When the
// result is null, callers treat each UTF-32 character as one of its own.
std::unique_ptr<icu::BreakIterator> Characters(const Utf16& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return nullptr;
  iterator->setText(text.text);
  return iterator;
}

// The end of the longest part of the line from start that fits the width,
// at a character's boundary; one character at least.
int FittingEnd(const CString& text, const Utf16& utf16, int start, int width) {
  auto characters = Characters(utf16);
  int used = 0, at = start;
  while (at < text.GetLength()) {
    int next = text.GetLength();
    if (characters) {
      int boundary = characters->following(utf16.ToUtf16(at));
      if (boundary != icu::BreakIterator::DONE) next = utf16.FromUtf16(boundary);
    } else {
      next = at + 1;
    }
    int w = 0;
    for (int i = at; i < next; ++i) w += CellWidth(text[i]);
    // The test at > start takes the first character even when it is too wide: a two-column
    // character at width 1 is still taken, so WrapParagraph always moves on.
    if (used + w > width && at > start) break;
    used += w;
    at = next;
  }
  return at;
}

int WidthOf(const CString& text, int start, int end) {
  int used = 0;
  for (int i = start; i < end; ++i) used += CellWidth(text[i]);
  return used;
}

// One paragraph (no line break in it), greedily: each line as far as the
// last break opportunity that fits.
void WrapParagraph(const CString& text, int start, int end, int width, std::vector<CString>& lines) {
  CString paragraph = text.Mid(start, end - start);
  Utf16 utf16(paragraph);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createLineInstance(icu::Locale::getJapanese(), status));
  if (U_FAILURE(status)) breaks.reset();
  if (breaks) breaks->setText(utf16.text);
  int length = paragraph.GetLength(), at = 0;
  // Spaces at a line's end neither count nor show: for "ab cd" at width 2, with letters one column
  // wide, the break after the space gives candidate 3, trimmed to 2, so "ab" fits and the next
  // line starts at 3 with "cd".
  auto trimmedEnd = [&](int from, int to) {
    while (to > from && paragraph[to - 1] == L' ') --to;
    return to;
  };
  while (at < length) {
    int lineEnd = at;
    for (int opportunity = breaks ? breaks->following(utf16.ToUtf16(at)) : icu::BreakIterator::DONE;
         opportunity != icu::BreakIterator::DONE; opportunity = breaks->next()) {
      int candidate = utf16.FromUtf16(opportunity);
      // Opportunities come in rising order, so the first that is too wide ends the search.
      if (WidthOf(paragraph, at, trimmedEnd(at, candidate)) > width) break;
      lineEnd = candidate;
    }
    // Also reached without a line iterator; the lines are then cut at character boundaries alone.
    if (lineEnd == at) lineEnd = FittingEnd(paragraph, utf16, at, width);  // a word wider than the line
    lines.push_back(paragraph.Mid(at, trimmedEnd(at, lineEnd) - at));
    at = lineEnd;
  }
}

}  // namespace

int NextCharacter(const CString& text, int at) {
  if (at >= text.GetLength()) return text.GetLength();
  Utf16 utf16(text);
  auto iterator = Characters(utf16);
  if (!iterator) return at + 1;
  int next = iterator->following(utf16.ToUtf16(std::max(0, at)));
  return next == icu::BreakIterator::DONE ? text.GetLength() : utf16.FromUtf16(next);
}

int PreviousCharacter(const CString& text, int at) {
  if (at <= 0) return 0;
  Utf16 utf16(text);
  auto iterator = Characters(utf16);
  if (!iterator) return at - 1;
  // preceding looks strictly before the offset, so from within a cluster this gives its start, and
  // from a boundary the start of the cluster before.
  int previous = iterator->preceding(utf16.ToUtf16(std::min(at, text.GetLength())));
  return previous == icu::BreakIterator::DONE ? 0 : utf16.FromUtf16(previous);
}

int CharacterStart(const CString& text, int at) {
  if (at <= 0 || at >= text.GetLength()) return std::clamp(at, 0, text.GetLength());
  Utf16 utf16(text);
  auto iterator = Characters(utf16);
  if (!iterator || iterator->isBoundary(utf16.ToUtf16(at))) return at;
  // Position 0 is a boundary and at lies beyond it, so there is one to find and DONE needs no
  // test.
  return utf16.FromUtf16(iterator->preceding(utf16.ToUtf16(at)));
}

std::vector<CString> WrapLines(const CString& text, int width) {
  std::vector<CString> lines;
  // A width of zero or less is taken as one.
  width = std::max(1, width);
  int start = 0, length = text.GetLength();
  while (start < length) {
    int end = start;
    while (end < length && text[end] != L'\n') ++end;
    if (end == start)
      lines.push_back(CString());
    else
      WrapParagraph(text, start, end, width, lines);
    // Steps over the line break: "a\n\nb" gives "a", an empty line and "b", while a break at the
    // very end adds no line.
    start = end + 1;
  }
  return lines;
}

}  // namespace standin
