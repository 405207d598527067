// The cell grid controls paint into.
#include "canvas.h"

#include <algorithm>
#include <cwchar>

namespace standin {

Rect Rect::Intersect(const Rect& other) const {
  int top = std::max(row, other.row), left = std::max(column, other.column);
  int bottom = std::min(Bottom(), other.Bottom()), right = std::min(Right(), other.Right());
  return {top, left, std::max(0, bottom - top), std::max(0, right - left)};
}

int CellWidth(wchar_t ch) {
  if (ch == L'\t' || ch == L'\n' || ch == L'\r') return 1;
  return std::max(0, wcwidth(ch));
}

int CellWidth(const CString& text) {
  int columns = 0;
  for (int i = 0; i < text.GetLength(); ++i) columns += CellWidth(text[i]);
  return columns;
}

CString Fitted(const CString& text, int width) {
  if (width <= 0) return CString();
  if (CellWidth(text) <= width) return text;
  CString cut;
  int used = 0;
  for (int i = 0; i < text.GetLength() && used + CellWidth(text[i]) <= width - 1; ++i) {
    cut += text[i];
    used += CellWidth(text[i]);
  }
  return cut + L"…";
}

Canvas::Canvas(int rows, int columns)
    : rows_(std::max(0, rows)),
      columns_(std::max(0, columns)),
      cells_(static_cast<size_t>(rows_) * columns_),
      clip_(Whole()) {}

// Overwriting half of a wide character blanks its other half, so that no
// cell is left pointing at a character that is gone.
void Canvas::Store(int row, int column, const Cell& cell) {
  Cell& old = cells_[Index(row, column)];
  if (old.continuation && !cell.continuation && column > 0) cells_[Index(row, column - 1)] = {L' ', old.style, false};
  if (!old.continuation && column + 1 < columns_ && cells_[Index(row, column + 1)].continuation)
    cells_[Index(row, column + 1)] = {L' ', old.style, false};
  old = cell;
}

void Canvas::Set(int row, int column, wchar_t ch, unsigned style) {
  if (clip_.Contains(row, column)) Store(row, column, {ch, style, false});
}

int Canvas::Put(int row, int column, const CString& text, unsigned style, int width) {
  int used = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    wchar_t ch = text[i];
    if (ch == L'\t' || ch == L'\n' || ch == L'\r') ch = L' ';
    int w = CellWidth(ch);
    if (w == 0) continue;  // combining marks and the like: not worth a cell of their own
    if (used + w <= width && clip_.Contains(row, column + used) && clip_.Contains(row, column + used + w - 1)) {
      Store(row, column + used, {ch, style, false});
      if (w == 2) Store(row, column + used + 1, {L' ', style, true});
    }
    used += w;
  }
  return used;
}

void Canvas::Fill(const Rect& area, unsigned style) {
  Rect shown = area.Intersect(clip_);
  for (int r = shown.row; r < shown.Bottom(); ++r)
    for (int c = shown.column; c < shown.Right(); ++c) Store(r, c, {L' ', style, false});
}

void Canvas::PlaceCursor(int row, int column) {
  if (!clip_.Contains(row, column)) return;
  cursorRow_ = row;
  cursorColumn_ = column;
}

}  // namespace standin
