// The terminal layout of dialogs and message boxes.
#include "layout.h"

#include <algorithm>
#include <cmath>

#include "../user32/controls.h"
#include "../user32/textbreaks.h"

namespace standin {
namespace {

// Uniform scaling, then each control pushed below any earlier one it would
// overlap: every control keeps a row of its own.
void ScaleRows(std::vector<Rect>& cells, int rows, int available) {
  // Sorting indices leaves the cells themselves in place, because Arrange later pairs cells[i]
  // with the dialog's child i.
  std::vector<size_t> order(cells.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cells[a].row < cells[b].row; });
  double factor = static_cast<double>(available) / rows;
  for (size_t i = 0; i < order.size(); ++i) {
    Rect& placement = cells[order[i]];
    // Heights round up and positions round down. At factor 0.5, a control 3 rows high at row 3
    // becomes 2 rows high at row 1.
    placement.rows = std::max(1, static_cast<int>(std::ceil(placement.rows * factor)));
    placement.row = static_cast<int>(placement.row * factor);
    for (size_t j = 0; j < i; ++j) {
      const Rect& earlier = cells[order[j]];
      bool sideBySide = placement.column >= earlier.Right() || earlier.column >= placement.Right();
      // Two one-row controls from rows 2 and 3 in the same columns both scale to row 1; the second
      // then moves to row 2. The row only grows, so it ends below every earlier control sharing
      // its columns, possibly past the available rows.
      if (!sideBySide && placement.row < earlier.Bottom()) placement.row = earlier.Bottom();
    }
  }
}

// Converts the template to cells, scales the rows if they are too many, then centres the frame in
// the screen less hintRows lines at the bottom. Columns are never scaled, so a dialog that is too
// wide is cut.
DialogLayout Arrange(const HWND__* dialog, int screenRows, int screenColumns, int hintRows) {
  DialogLayout layout;
  int interiorRows = std::max(1, CellRows(dialog->cy));
  int interiorColumns = std::max(1, CellColumns(dialog->cx));
  // Taken before scaling, with 2 for the border, so the hint names the size that would show the
  // dialog whole.
  layout.neededRows = interiorRows + 2;
  layout.neededColumns = interiorColumns + 2;
  std::vector<Rect> cells;
  for (const auto& child : dialog->children)
    cells.push_back({CellRows(child->y), CellColumns(child->x), std::max(1, CellRows(child->cy)),
                     std::max(1, CellColumns(child->cx))});
  // With 24 screen rows and one hint row, 21 are left inside the border.
  int availableRows = std::max(1, screenRows - hintRows - 2);
  if (interiorRows > availableRows) {
    ScaleRows(cells, interiorRows, availableRows);
    interiorRows = availableRows;
  }
  int height = std::max(0, screenRows - hintRows);
  layout.frame.rows = std::min(interiorRows + 2, height);
  layout.frame.columns = std::min(interiorColumns + 2, std::max(0, screenColumns));
  layout.frame.row = (height - layout.frame.rows) / 2;
  layout.frame.column = (screenColumns - layout.frame.columns) / 2;
  layout.interior = {layout.frame.row + 1, layout.frame.column + 1, std::max(0, layout.frame.rows - 2),
                     std::max(0, layout.frame.columns - 2)};
  for (size_t i = 0; i < cells.size(); ++i) {
    Rect area{layout.interior.row + cells[i].row, layout.interior.column + cells[i].column, cells[i].rows,
              cells[i].columns};
    // An intersection smaller than the area means that part of the control lies outside the
    // interior.
    if (area.Intersect(layout.interior).columns != area.columns || area.Intersect(layout.interior).rows != area.rows)
      layout.cut = true;
    // The area stays unclipped, so that painting and click offsets count from the control's own
    // corner. The control pointer is borrowed from the dialog's children.
    layout.controls.push_back({dialog->children[i].get(), area});
  }
  return layout;
}

void PaintFrame(Canvas& canvas, const Rect& frame, const CString& caption) {
  // Below two rows or columns there is no room for separate corners.
  if (frame.rows < 2 || frame.columns < 2) return;
  int bottom = frame.Bottom() - 1, right = frame.Right() - 1;
  for (int column = frame.column + 1; column < right; ++column) {
    canvas.Set(frame.row, column, L'─', plain);
    canvas.Set(bottom, column, L'─', plain);
  }
  for (int row = frame.row + 1; row < bottom; ++row) {
    canvas.Set(row, frame.column, L'│', plain);
    canvas.Set(row, right, L'│', plain);
  }
  canvas.Set(frame.row, frame.column, L'┌', plain);
  canvas.Set(frame.row, right, L'┐', plain);
  canvas.Set(bottom, frame.column, L'└', plain);
  canvas.Set(bottom, right, L'┘', plain);
  canvas.Fill({frame.row + 1, frame.column + 1, frame.rows - 2, frame.columns - 2}, plain);
  if (caption.IsEmpty()) return;
  CString title = Fitted(L" " + caption + L" ", frame.columns - 2);
  // Drawn after the border, over its top edge. A 6-cell title in a 20-column frame starts 7
  // columns in.
  canvas.Put(frame.row, frame.column + (frame.columns - CellWidth(title)) / 2, title, bold);
}

// The hint says what size the dialog needs, shortened where the screen is
// too narrow for the whole sentence.
CString Hint(const DialogLayout& layout, int screenColumns) {
  CString hint;
  hint.Format(L" terminal too small: the dialog needs %d x %d ", layout.neededColumns, layout.neededRows);
  // Width is measured in cells. The short form is returned without a further check, so it may
  // still be wider than the screen.
  if (CellWidth(hint) <= screenColumns) return hint;
  hint.Format(L" too small: needs %d x %d ", layout.neededColumns, layout.neededRows);
  return hint;
}

}  // namespace

// The first pass uses the whole screen; only if something is cut does a second pass give up the
// last line to the hint.
DialogLayout ArrangeDialog(const HWND__* dialog, int screenRows, int screenColumns) {
  DialogLayout layout = Arrange(dialog, screenRows, screenColumns, 0);
  if (!layout.cut) return layout;
  layout = Arrange(dialog, screenRows, screenColumns, 1);
  // The smaller second pass can round to a fit. Three stacked 2-row controls on a 6-row screen
  // stay 2 high at factor 4/6 and are cut, but shrink to 1 at 3/6 and fit. The hint's line is
  // reserved either way, so the flag stays set.
  layout.cut = true;
  return layout;
}

void ShowLayout(const DialogLayout& layout) {
  for (const ControlPlace& place : layout.controls) {
    Rect shown = place.area.Intersect(layout.interior);
    bool none = shown.Empty();
    // Counted from the control's own top left corner: an area starting at row 10 in an interior
    // ending before row 15 shows 5 rows.
    SetShownSize(place.control, none ? 0 : shown.Bottom() - place.area.row,
                 none ? 0 : shown.Right() - place.area.column);
  }
}

void PaintDialog(const HWND__* dialog, const DialogLayout& layout, Canvas& canvas) {
  canvas.SetClip(canvas.Whole());
  PaintFrame(canvas, layout.frame, dialog->text);
  for (const ControlPlace& place : layout.controls) {
    // Set again for each control, so that a clip changed by one control's painting does not carry
    // over to the next.
    canvas.SetClip(layout.interior);
    if (place.control->visible && !place.area.Intersect(canvas.Clip()).Empty())
      ClassOf(place.control).Paint(place.control, canvas, place.area, dialog->focus == place.control);
  }
  // The hint's line lies outside the interior, so the clip must be widened before it is written.
  canvas.SetClip(canvas.Whole());
  if (!layout.cut) return;
  canvas.Put(canvas.Rows() - 1, 0, Hint(layout, canvas.Columns()), reverse);
}

// Where controls overlap, the first in child order wins. The result points into the layout and is
// valid only as long as that is.
const ControlPlace* ControlAt(const DialogLayout& layout, int row, int column) {
  for (const ControlPlace& place : layout.controls)
    if (place.control->visible && place.area.Intersect(layout.interior).Contains(row, column)) return &place;
  return nullptr;
}

MessageLayout ArrangeMessage(const CString& text, int screenRows, int screenColumns) {
  MessageLayout layout;
  // The 4 columns are the border and a blank on either side: a 50-cell text on an 80-column screen
  // gets a frame of 54.
  int width = std::min(screenColumns, std::max(CellWidth(text) + 4, 24));
  int textWidth = std::max(1, width - 4);
  layout.lines = WrapLines(text, textWidth);
  // The 4 rows are the two borders, a blank line and the button's line.
  int rows = std::min(screenRows, static_cast<int>(layout.lines.size()) + 4);
  size_t shown = static_cast<size_t>(std::max(0, rows - 4));
  if (shown > 0 && shown < layout.lines.size())  // lines left out: the last one shown says so
    layout.lines[shown - 1] = Fitted(layout.lines[shown - 1] + L"…", textWidth);
  // Dropping the lines that do not fit keeps PaintMessage from writing over the button: of 30
  // lines on a 24-row screen, 20 remain.
  layout.lines.resize(shown);
  layout.frame = {(screenRows - rows) / 2, (screenColumns - width) / 2, rows, width};
  layout.okButton = {layout.frame.Bottom() - 2, layout.frame.column + (width - 6) / 2, 1, 6};
  return layout;
}

void PaintMessage(const MessageLayout& layout, Canvas& canvas) {
  canvas.SetClip(canvas.Whole());
  PaintFrame(canvas, layout.frame, CString());
  // On a very small screen the button's place can fall outside the frame; the clip keeps it from
  // being painted there.
  canvas.SetClip(layout.frame.Intersect(canvas.Whole()));
  for (size_t i = 0; i < layout.lines.size(); ++i)
    canvas.Put(layout.frame.row + 1 + static_cast<int>(i), layout.frame.column + 2, layout.lines[i], plain,
               layout.frame.columns - 4);
  canvas.Put(layout.okButton.row, layout.okButton.column, L"< OK >", reverse);
  canvas.PlaceCursor(layout.okButton.row, layout.okButton.column + 2);  // on its caption, as a dialog's button
  canvas.SetClip(canvas.Whole());
}

}  // namespace standin
