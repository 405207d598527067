// Each kind of control keeps its own knowledge in one class: what its keys,
// typed characters and clicks do, what setting its text means, how it
// describes itself and how it paints itself. The dialog manager (input.cpp)
// hands them what it does not handle itself.
#pragma once

#include <vector>

#include "canvas.h"
#include "window.h"

namespace standin {

// One line of a control's description, field by field, as a script's dump
// prints it.
using DescriptionLine = std::vector<CString>;

class STANDIN_API ControlClass {
 public:
  virtual ~ControlClass() = default;

  // Whether Tab stops at the control (it must also be visible, enabled and
  // shown).
  virtual bool InTabOrder(const HWND__* control) const { return (control->style & WS_TABSTOP) != 0; }
  // Whether Enter, with the focus on the control, is the control's rather
  // than the dialog's default button's.
  virtual bool TakesEnter(const HWND__*) const { return false; }
  // Whether a mouse click acts when the button is released over the
  // control, rather than when it is pressed.
  virtual bool ActsOnRelease(const HWND__*) const { return false; }

  // WM_SETTEXT.
  virtual void SetText(HWND control, const CString& text) const;
  // The focus has arrived with Tab or Shift-Tab.
  virtual void OnTabbedInto(HWND) const {}
  virtual void OnKey(HWND, Key) const {}
  virtual void OnChar(HWND, wchar_t) const {}
  virtual void OnPaste(HWND, const CString&) const {}
  // A click at a cell of the control, counted from its top left corner;
  // (-1, -1) for a click with no position, as a script's.
  virtual void OnClick(HWND, int, int) const {}
  virtual void OnWheel(HWND, int) const {}
  // The size it is shown in has changed.
  virtual void OnShown(HWND) const {}

  // The lines that describe the control: its own, "control ID TEXT FLAGS".
  virtual void Describe(const HWND__* control, std::vector<DescriptionLine>& lines) const;
  // Every text the control may show.
  virtual void Texts(const HWND__* control, std::vector<CString>& texts) const { texts.push_back(control->text); }
  // Paints the control into its area of the canvas (within the canvas's
  // clip); focused says whether it has the focus. Painting only reads.
  virtual void Paint(const HWND__* control, Canvas& canvas, const Rect& area, bool focused) const = 0;
};

// The class of a control's kind.
STANDIN_API const ControlClass& ClassOf(const HWND__* control);

const ControlClass& PushButtonClass();
const ControlClass& RadioButtonClass();
const ControlClass& EditClass();
const ControlClass& StaticClass();
const ControlClass& ListViewClass();
const ControlClass& OtherClass();

// The style a control paints with: dim when disabled.
unsigned Enabled(const HWND__* control, unsigned style);

}  // namespace standin
