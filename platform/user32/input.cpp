// The dialog manager: what a person's keys and clicks do to a dialog. Tab,
// Enter and Escape belong to the dialog, as in Windows' IsDialogMessage; the
// rest goes to the focused control's class. Every front end comes through
// here.
#include <algorithm>

#include "controls.h"

namespace standin {
namespace {

bool InTabOrder(const HWND__* window) { return CanFocus(window) && ClassOf(window).InTabOrder(window); }

void MoveFocus(HWND dialog, bool forward) {
  HWND next = NextTabStop(dialog, dialog->focus, forward);
  if (next == nullptr) return;
  SetFocusTo(next);
  ClassOf(next).OnTabbedInto(next);
}

HWND TemplateDefaultButton(const HWND__* dialog) {
  for (const auto& child : dialog->children)
    if (child->kind == Kind::pushButton && (child->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return child.get();
  return nullptr;
}

}  // namespace

const ControlClass& ClassOf(const HWND__* control) {
  switch (control->kind) {
    case Kind::pushButton: return PushButtonClass();
    case Kind::radioButton: return RadioButtonClass();
    case Kind::edit: return EditClass();
    case Kind::staticText: return StaticClass();
    case Kind::listView: return ListViewClass();
    default: return OtherClass();
  }
}

HWND NextTabStop(const HWND__* dialog, const HWND__* from, bool forward) {
  std::vector<HWND> order;
  for (const auto& child : dialog->children)
    if (InTabOrder(child.get())) order.push_back(child.get());
  if (order.empty()) return nullptr;
  auto at = std::find(order.begin(), order.end(), from);
  size_t index = at == order.end() ? (forward ? order.size() - 1 : 0) : static_cast<size_t>(at - order.begin());
  return order[forward ? (index + 1) % order.size() : (index + order.size() - 1) % order.size()];
}

HWND DefaultButton(const HWND__* dialog) {
  HWND focus = dialog->focus;
  if (Takes(focus) && ClassOf(focus).TakesEnter(focus)) return focus;
  return TemplateDefaultButton(dialog);
}

unsigned Enabled(const HWND__* control, unsigned style) { return control->enabled ? style : style | dim; }

// A second end before the dialog is gone changes the result, as a second
// EndDialog does.
void EndWith(HWND dialog, int result) {
  dialog->ended = true;
  dialog->result = result;
  Changed(dialog, Change::ended);
}

void ClickControl(HWND control) {
  if (Takes(control)) ClassOf(control).OnClick(control, -1, -1);
}

void ClickAt(HWND control, int row, int column) {
  if (Takes(control)) ClassOf(control).OnClick(control, row, column);
}

void TurnWheel(HWND control, int notches) {
  if (Takes(control)) ClassOf(control).OnWheel(control, notches);
}

void CloseDialog(HWND dialog) {
  if (dialog->ended) return;
  SendDialogCommand(dialog, IDCANCEL);
  if (!dialog->ended) EndWith(dialog, IDCANCEL);
}

// Enter presses the default button; with none, the dialog gets IDOK as
// Windows' dialog manager sends it. A disabled default button takes it.
void PressKey(HWND dialog, Key key) {
  HWND focus = Takes(dialog->focus) ? dialog->focus : nullptr;
  switch (key) {
    case Key::tab: MoveFocus(dialog, true); return;
    case Key::shiftTab: MoveFocus(dialog, false); return;
    case Key::escape: SendDialogCommand(dialog, IDCANCEL); return;
    case Key::enter: {
      HWND button = DefaultButton(dialog);
      if (button == nullptr)
        SendDialogCommand(dialog, IDOK);
      else if (Takes(button))
        SendCommand(button, BN_CLICKED);
      return;
    }
    default:
      if (focus != nullptr) ClassOf(focus).OnKey(focus, key);
  }
}

void TypeCharacter(HWND dialog, wchar_t ch) {
  HWND focus = dialog->focus;
  if (Takes(focus)) ClassOf(focus).OnChar(focus, ch);
}

void Paste(HWND dialog, const CString& text) {
  HWND focus = dialog->focus;
  if (Takes(focus)) ClassOf(focus).OnPaste(focus, text);
}

}  // namespace standin
