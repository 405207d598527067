// A grid of character cells that controls paint into, as a Windows control
// paints into its device context; a front end shows it. Wide (East Asian)
// characters take two cells, the second marked as their continuation.
#pragma once

#include <string>
#include <vector>

#include <afx.h>

namespace standin {

enum CellStyle : unsigned { plain = 0, bold = 1, reverse = 2, underline = 4, dim = 8 };

// A character and the combining marks that go with it (decomposed text's
// accents, the voicing mark of か + U+3099).
struct Cell {
  wchar_t ch = L' ';
  unsigned style = plain;
  bool continuation = false;  // the right half of a wide character
  std::wstring marks;
};

struct STANDIN_API Rect {
  int row = 0, column = 0, rows = 0, columns = 0;

  int Bottom() const { return row + rows; }  // one past the last row
  int Right() const { return column + columns; }
  bool Empty() const { return rows <= 0 || columns <= 0; }
  bool Contains(int r, int c) const { return r >= row && r < Bottom() && c >= column && c < Right(); }
  Rect Intersect(const Rect& other) const;
};

// Columns a character takes on the terminal: 2 for wide ones, 0 for those
// that take none. Text control characters count as one (drawn as spaces).
STANDIN_API int CellWidth(wchar_t ch);
STANDIN_API int CellWidth(const CString& text);
// Whether the character joins the one before in its cell (combining marks,
// joiners), rather than taking cells of its own.
STANDIN_API bool JoinsPrevious(wchar_t ch);
// Text cut to width columns ends with an ellipsis. It measures no further
// than the width, so a long text costs what can be shown.
STANDIN_API CString Fitted(const CString& text, int width);

class STANDIN_API Canvas {
 public:
  Canvas(int rows, int columns);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  Rect Whole() const { return {0, 0, rows_, columns_}; }
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }

  // Nothing is painted outside the clip (always within the canvas).
  void SetClip(const Rect& clip) { clip_ = clip.Intersect(Whole()); }
  const Rect& Clip() const { return clip_; }

  // Writes text from (row, column), at most width columns of it; a wide
  // character that does not fit whole is left out, and so is what follows.
  // Combining marks join the character before them in its cell; other
  // characters that take no cell are dropped. Returns the columns taken.
  int Put(int row, int column, const CString& text, unsigned style, int width = 1 << 30);
  void Fill(const Rect& area, unsigned style);
  void Set(int row, int column, wchar_t ch, unsigned style);

  // Whether the dim style shows: controls that cannot look disabled by it
  // look disabled otherwise.
  void SetShowsDim(bool shows) { showsDim_ = shows; }
  bool ShowsDim() const { return showsDim_; }

  // Where the terminal's cursor goes: on the focused control, where screen
  // readers look for it.
  void PlaceCursor(int row, int column);
  bool HasCursor() const { return cursorRow_ >= 0; }
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }

 private:
  size_t Index(int row, int column) const { return static_cast<size_t>(row) * columns_ + column; }
  void Store(int row, int column, const Cell& cell);

  int rows_, columns_;
  std::vector<Cell> cells_;
  Rect clip_;
  int cursorRow_ = -1, cursorColumn_ = -1;
  bool showsDim_ = true;
};

}  // namespace standin
