// The terminal layout of a dialog and of a message box: where the frame and
// each control go on a screen of a given size, and painting them into a
// canvas. Arranging reads the windows' template geometry and changes
// nothing; painting lets each control class paint itself.
#pragma once

#include <vector>

#include "../user32/canvas.h"
#include "../user32/window.h"

namespace standin {

struct ControlPlace {
  HWND control;
  Rect area;  // screen cells, before clipping to the frame
};

struct DialogLayout {
  Rect frame;     // the border included
  Rect interior;  // inside the border: every control is clipped to it
  std::vector<ControlPlace> controls;
  // Something does not fit: the last screen line holds a hint.
  bool cut = false;
  int neededRows = 0, neededColumns = 0;  // the frame unscaled
};

// Controls are placed from the template, a dialog unit being a quarter of a
// column and an eighth of a row, the dialog centred. A dialog taller than the
// screen has its rows scaled down (every control keeps a row, none overlaps
// another); what still does not fit is cut off at the frame, which always
// stays whole on the screen.
STANDIN_API DialogLayout ArrangeDialog(const HWND__* dialog, int screenRows, int screenColumns);
// Tells each control the rows and columns of it the screen shows (none
// for a control left without a cell, which Tab then passes by).
STANDIN_API void ShowLayout(const DialogLayout& layout);
// Paints the frame, the caption, the visible controls and the hint; it
// only reads the windows.
STANDIN_API void PaintDialog(const HWND__* dialog, const DialogLayout& layout, Canvas& canvas);
// The control whose shown part holds the cell, if any.
STANDIN_API const ControlPlace* ControlAt(const DialogLayout& layout, int row, int column);

struct MessageLayout {
  Rect frame;
  std::vector<CString> lines;  // wrapped by the line breaking rules
  Rect okButton;
};

STANDIN_API MessageLayout ArrangeMessage(const CString& text, int screenRows, int screenColumns);
STANDIN_API void PaintMessage(const MessageLayout& layout, Canvas& canvas);

}  // namespace standin
