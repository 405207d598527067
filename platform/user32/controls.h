// Each kind of control keeps its own behaviour in one class: what its keys,
// typed characters and clicks do, and how it paints itself. The dialog
// manager (input.cpp) hands them what it does not handle itself.
#pragma once

#include "canvas.h"
#include "window.h"

namespace standin {

class STANDIN_API ControlClass {
 public:
  virtual ~ControlClass() = default;

  // Whether Tab stops at the control (it must also be visible, enabled and
  // seen).
  virtual bool InTabOrder(HWND control) const { return (control->style & WS_TABSTOP) != 0; }
  // The focus has arrived with Tab or Shift-Tab.
  virtual void OnTabbedInto(HWND) const {}
  virtual void OnKey(HWND, Key) const {}
  virtual void OnChar(HWND, wchar_t) const {}
  // A click at a cell of the control, counted from its top left corner;
  // (-1, -1) for a click with no position, as a script's.
  virtual void OnClick(HWND, int, int) const {}
  // Paints the control into its area of the canvas (within the canvas's
  // clip); focused says whether it has the focus.
  virtual void Paint(HWND control, Canvas& canvas, const Rect& area, bool focused) const = 0;
};

// The class of a control's kind (exported for the tests of the front ends).
STANDIN_API const ControlClass& ClassOf(HWND control);

const ControlClass& PushButtonClass();
const ControlClass& RadioButtonClass();
const ControlClass& CheckBoxClass();
const ControlClass& EditClass();
const ControlClass& StaticClass();
const ControlClass& ListViewClass();
const ControlClass& OtherClass();

// The style a control paints with: dim when disabled.
unsigned Enabled(HWND control, unsigned style);

}  // namespace standin
