// What a person's clicks and keys do to the windows: the notifications a
// Windows dialog would send for them. Both front ends come through here.
#include <algorithm>

#include "window.h"

namespace standin {
namespace {

bool IsRadio(HWND window) { return window != nullptr && window->kind == Kind::radioButton; }

bool IsButton(HWND window) {
  return window != nullptr &&
         (window->kind == Kind::pushButton || window->kind == Kind::radioButton || window->kind == Kind::checkBox);
}

// Radio buttons are reached with Tab too, so that a keyboard reaches them.
bool InTabOrder(HWND window) { return Takes(window) && ((window->style & WS_TABSTOP) || IsRadio(window)); }

// The siblings from the group's first control (WS_GROUP) to the next group.
std::vector<HWND> GroupOf(HWND control) {
  const auto& siblings = control->parent->children;
  size_t at = 0;
  while (siblings[at].get() != control) ++at;
  size_t first = at;
  while (first > 0 && (siblings[first]->style & WS_GROUP) == 0) --first;
  std::vector<HWND> group{siblings[first].get()};
  for (size_t next = first + 1; next < siblings.size() && (siblings[next]->style & WS_GROUP) == 0; ++next)
    group.push_back(siblings[next].get());
  return group;
}

void CheckRadio(HWND radio) {
  for (HWND member : GroupOf(radio))
    if (IsRadio(member)) member->checked = member == radio;
}

void MoveFocus(HWND dialog, bool forward) {
  std::vector<HWND> order;
  for (const auto& child : dialog->children)
    if (InTabOrder(child.get())) order.push_back(child.get());
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), dialog->focus);
  size_t index = at == order.end() ? (forward ? order.size() - 1 : 0) : static_cast<size_t>(at - order.begin());
  index = forward ? (index + 1) % order.size() : (index + order.size() - 1) % order.size();
  SetFocusTo(order[index]);
}

int SelectedRow(HWND list) {
  for (size_t row = 0; row < list->items.size(); ++row)
    if (list->items[row].state & LVIS_SELECTED) return static_cast<int>(row);
  return -1;
}

void MoveSelection(HWND list, Key key) {
  int count = static_cast<int>(list->items.size());
  if (count == 0) return;
  int row = SelectedRow(list);
  int page = std::max(1, list->cy / 8 - 2);
  switch (key) {
    case Key::up: row = row < 0 ? 0 : row - 1; break;
    case Key::down: row = row < 0 ? 0 : row + 1; break;
    case Key::pageUp: row = row < 0 ? 0 : row - page; break;
    case Key::pageDown: row = row < 0 ? 0 : row + page; break;
    case Key::home: row = 0; break;
    case Key::end: row = count - 1; break;
    default: return;
  }
  SetListItemState(list, std::clamp(row, 0, count - 1), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void MoveInRadioGroup(HWND radio, bool forward) {
  std::vector<HWND> radios;
  for (HWND member : GroupOf(radio))
    if (IsRadio(member) && Takes(member)) radios.push_back(member);
  auto at = std::find(radios.begin(), radios.end(), radio);
  if (at == radios.end()) return;
  size_t index = static_cast<size_t>(at - radios.begin());
  ClickControl(radios[forward ? (index + 1) % radios.size() : (index + radios.size() - 1) % radios.size()]);
}

void EditKey(HWND edit, Key key) {
  CString text = edit->text;
  int caret = std::clamp(edit->caret, 0, text.GetLength());
  switch (key) {
    case Key::left: edit->caret = std::max(0, caret - 1); return;
    case Key::right: edit->caret = std::min(text.GetLength(), caret + 1); return;
    case Key::home: edit->caret = 0; return;
    case Key::end: edit->caret = text.GetLength(); return;
    case Key::backspace:
      if (caret == 0) return;
      edit->text = text.Left(caret - 1) + text.Mid(caret);
      edit->caret = caret - 1;
      break;
    case Key::del:
      if (caret >= text.GetLength()) return;
      edit->text = text.Left(caret) + text.Mid(caret + 1);
      break;
    default: return;
  }
  SendCommand(edit, EN_CHANGE);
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

void ClickControl(HWND control) {
  if (!Takes(control)) return;
  switch (control->kind) {
    case Kind::pushButton:
      SetFocusTo(control);
      SendCommand(control, BN_CLICKED);
      break;
    case Kind::radioButton:
      SetFocusTo(control);
      if ((control->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) CheckRadio(control);
      SendCommand(control, BN_CLICKED);
      break;
    case Kind::checkBox:
      SetFocusTo(control);
      if ((control->style & BS_TYPEMASK) == BS_AUTOCHECKBOX) control->checked = !control->checked;
      SendCommand(control, BN_CLICKED);
      break;
    case Kind::edit:
    case Kind::listView: SetFocusTo(control); break;
    default: break;
  }
}

void ClickRow(HWND list, int row) {
  if (!Takes(list)) return;
  SetFocusTo(list);
  if (row < 0) {
    for (size_t each = 0; each < list->items.size(); ++each)
      SetListItemState(list, static_cast<int>(each), 0, LVIS_SELECTED);
    return;
  }
  SetListItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void SetEditText(HWND edit, const CString& text) {
  edit->text = text;
  edit->caret = text.GetLength();
  SendCommand(edit, EN_CHANGE);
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
    case Key::space:
      if (IsButton(focus)) ClickControl(focus);
      if (focus != nullptr && focus->kind == Kind::edit) TypeCharacter(dialog, L' ');
      return;
    default: break;
  }
  if (focus == nullptr) return;
  if (focus->kind == Kind::listView) MoveSelection(focus, key);
  if (focus->kind == Kind::edit) EditKey(focus, key);
  if (IsRadio(focus) && (key == Key::up || key == Key::down || key == Key::left || key == Key::right))
    MoveInRadioGroup(focus, key == Key::down || key == Key::right);
}

void TypeCharacter(HWND dialog, wchar_t ch) {
  HWND edit = dialog->focus;
  if (!Takes(edit) || edit->kind != Kind::edit) return;
  int caret = std::clamp(edit->caret, 0, edit->text.GetLength());
  edit->text = edit->text.Left(caret) + CString(ch) + edit->text.Mid(caret);
  edit->caret = caret + 1;
  SendCommand(edit, EN_CHANGE);
}

}  // namespace standin
