// The dialog manager: what a person's keys and clicks do to a dialog. Tab,
// Enter and Escape belong to the dialog, as in Windows' IsDialogMessage; the
// rest goes to the focused control's class. Both front ends come through
// here.
#include <algorithm>

#include "controls.h"

namespace standin {
namespace {

bool InTabOrder(HWND window) { return Takes(window) && !window->unseen && ClassOf(window).InTabOrder(window); }

void MoveFocus(HWND dialog, bool forward) {
  std::vector<HWND> order;
  for (const auto& child : dialog->children)
    if (InTabOrder(child.get())) order.push_back(child.get());
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), dialog->focus);
  size_t index = at == order.end() ? (forward ? order.size() - 1 : 0) : static_cast<size_t>(at - order.begin());
  index = forward ? (index + 1) % order.size() : (index + order.size() - 1) % order.size();
  SetFocusTo(order[index]);
  ClassOf(order[index]).OnTabbedInto(order[index]);
}

HWND DefaultButton(HWND dialog) {
  for (const auto& child : dialog->children)
    if (child->kind == Kind::pushButton && (child->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return child.get();
  return nullptr;
}

void PressDefaultButton(HWND dialog) {
  HWND button = DefaultButton(dialog);
  if (button == nullptr)
    SendDialogCommand(dialog, IDOK);
  else if (Takes(button))
    SendCommand(button, BN_CLICKED);
}

}  // namespace

const ControlClass& ClassOf(HWND control) {
  switch (control->kind) {
    case Kind::pushButton: return PushButtonClass();
    case Kind::radioButton: return RadioButtonClass();
    case Kind::checkBox: return CheckBoxClass();
    case Kind::edit: return EditClass();
    case Kind::staticText: return StaticClass();
    case Kind::listView: return ListViewClass();
    default: return OtherClass();
  }
}

unsigned Enabled(HWND control, unsigned style) { return control->enabled ? style : style | dim; }

void ClickControl(HWND control) {
  if (Takes(control)) ClassOf(control).OnClick(control, -1, -1);
}

void ClickAt(HWND control, int row, int column) {
  if (Takes(control)) ClassOf(control).OnClick(control, row, column);
}

void CloseDialog(HWND dialog) {
  if (dialog->ended) return;
  SendDialogCommand(dialog, IDCANCEL);
  if (dialog->ended) return;
  dialog->ended = true;
  dialog->result = IDCANCEL;
}

void PressKey(HWND dialog, Key key) {
  HWND focus = Takes(dialog->focus) ? dialog->focus : nullptr;
  switch (key) {
    case Key::tab: MoveFocus(dialog, true); return;
    case Key::shiftTab: MoveFocus(dialog, false); return;
    case Key::escape: SendDialogCommand(dialog, IDCANCEL); return;
    case Key::enter:
      if (focus != nullptr && focus->kind == Kind::pushButton)
        ClickControl(focus);
      else
        PressDefaultButton(dialog);
      return;
    default:
      if (focus != nullptr) ClassOf(focus).OnKey(focus, key);
  }
}

void TypeCharacter(HWND dialog, wchar_t ch) {
  HWND focus = dialog->focus;
  if (Takes(focus)) ClassOf(focus).OnChar(focus, ch);
}

}  // namespace standin
