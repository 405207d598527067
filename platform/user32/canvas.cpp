// The cell grid controls paint into.
#include "canvas.h"

#include <algorithm>
#include <cwchar>

namespace standin {
namespace {

Cell MakeCell(wchar_t ch, unsigned style, bool continuation = false) {
  Cell cell;
  cell.ch = ch;
  cell.style = style;
  cell.continuation = continuation;
  return cell;
}

}  // namespace

Rect Rect::Intersect(const Rect& other) const {
  int top = std::max(row, other.row), left = std::max(column, other.column);
  int bottom = std::min(Bottom(), other.Bottom()), right = std::min(Right(), other.Right());
  // Rectangles that don't overlap give a size of 0, not a negative one: columns 0-3 against 5-8
  // give left 5 and right 4, so columns is 0 and Contains is false for each cell.
  return {top, left, std::max(0, bottom - top), std::max(0, right - left)};
}

int CellWidth(wchar_t ch) {
  if (ch == L'\t' || ch == L'\n' || ch == L'\r') return 1;
  // wcwidth returns -1 for other control characters; they count as 0 here so that they can't
  // shrink a sum of widths.
  return std::max(0, wcwidth(ch));
}

int CellWidth(const CString& text) {
  int columns = 0;
  for (int i = 0; i < text.GetLength(); ++i) columns += CellWidth(text[i]);
  return columns;
}

// wcwidth also gives 0 for the null character, which the comparison with a space keeps out.
bool JoinsPrevious(wchar_t ch) { return ch >= L' ' && wcwidth(ch) == 0; }

CString Fitted(const CString& text, int width) {
  if (width <= 0) return CString();
  int used = 0, cut = -1;  // cut: where the part that leaves room for the ellipsis ends
  for (int i = 0; i < text.GetLength(); ++i) {
    int w = CellWidth(text[i]);
    // Set once, at the first character that would take the ellipsis's column, but used only if the
    // text proves too wide. With width 4, "abcdef" sets cut to 3 and gives "abc…", while "abcd"
    // sets it too and comes back whole.
    if (cut < 0 && used + w > width - 1) cut = i;
    used += w;
    if (used > width) return text.Left(cut) + L"…";
  }
  return text;
}

// clip_ comes from Whole(), which reads rows_ and columns_, so those two must stay declared before
// it.
Canvas::Canvas(int rows, int columns)
    : rows_(std::max(0, rows)),
      columns_(std::max(0, columns)),
      cells_(static_cast<size_t>(rows_) * columns_),
      clip_(Whole()) {}

// Overwriting half of a wide character blanks its other half, so that no
// cell is left pointing at a character that is gone.
void Canvas::Store(int row, int column, const Cell& cell) {
  Cell& old = cells_[Index(row, column)];
  // Both checks read the old cell, so they must come before it is replaced.
  if (old.continuation && !cell.continuation && column > 0) cells_[Index(row, column - 1)] = MakeCell(L' ', old.style);
  if (!old.continuation && column + 1 < columns_ && cells_[Index(row, column + 1)].continuation)
    cells_[Index(row, column + 1)] = MakeCell(L' ', old.style);
  old = cell;
}

void Canvas::Set(int row, int column, wchar_t ch, unsigned style) {
  if (clip_.Contains(row, column)) Store(row, column, MakeCell(ch, style));
}

int Canvas::Put(int row, int column, const CString& text, unsigned style, int width) {
  int used = 0;
  Cell* last = nullptr;  // the cell the next combining mark joins
  for (int i = 0; i < text.GetLength(); ++i) {
    wchar_t ch = text[i];
    if (ch == L'\t' || ch == L'\n' || ch == L'\r') ch = L' ';
    if (JoinsPrevious(ch)) {
      if (last != nullptr) last->marks += ch;
      continue;
    }
    int w = CellWidth(ch);
    if (w == 0) continue;  // control characters
    if (used + w > width) break;
    // A mark after a character that is clipped away is dropped, rather than joined to an earlier
    // one.
    last = nullptr;
    if (clip_.Contains(row, column + used) && clip_.Contains(row, column + used + w - 1)) {
      Store(row, column + used, MakeCell(ch, style));
      if (w == 2) Store(row, column + used + 1, MakeCell(L' ', style, true));
      last = &cells_[Index(row, column + used)];
    }
    // Clipped characters still advance, so text that starts left of the clip keeps its columns.
    used += w;
  }
  return used;
}

void Canvas::Fill(const Rect& area, unsigned style) {
  Rect shown = area.Intersect(clip_);
  for (int r = shown.row; r < shown.Bottom(); ++r)
    for (int c = shown.column; c < shown.Right(); ++c) Store(r, c, MakeCell(L' ', style));
}

void Canvas::PlaceCursor(int row, int column) {
  // A position outside the clip leaves the cursor where it was.
  if (!clip_.Contains(row, column)) return;
  cursorRow_ = row;
  cursorColumn_ = column;
}

}  // namespace standin
