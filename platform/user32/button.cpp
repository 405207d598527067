// Buttons: push buttons, radio buttons and check boxes. A click focuses
// the button and sends BN_CLICKED; automatic ones check themselves first.
#include <algorithm>
#include <vector>

#include "controls.h"

namespace standin {
namespace {

bool IsAutomatic(HWND button) {
  DWORD type = button->style & BS_TYPEMASK;
  return type == BS_AUTORADIOBUTTON || type == BS_AUTOCHECKBOX;
}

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

class PushButton : public ControlClass {
 public:
  void OnKey(HWND button, Key key) const override {
    if (key == Key::space) ClickControl(button);
  }
  void OnClick(HWND button, int, int) const override {
    SetFocusTo(button);
    SendCommand(button, BN_CLICKED);
  }
  // "< OK >" for the default button, "[ OK ]" for the others, centred.
  // Centred in the part of the button that can be shown.
  void Paint(HWND button, Canvas& canvas, const Rect& area, bool focused) const override {
    Rect shown = area.Intersect(canvas.Clip());
    bool isDefault = (button->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    CString open = isDefault ? L"<" : L"[", close = isDefault ? L">" : L"]";
    CString label = open + L" " + button->text + L" " + close;
    if (CellWidth(label) > shown.columns) label = open + button->text + close;  // narrow buttons lose the padding
    label = Fitted(label, shown.columns);
    int width = CellWidth(label);
    canvas.Put(area.row, shown.column + (shown.columns - width) / 2, label, Enabled(button, focused ? reverse : plain));
  }
};

// Radio buttons and check boxes: a mark, then the caption.
class CheckingButton : public ControlClass {
 public:
  void OnKey(HWND button, Key key) const override {
    if (key == Key::space) ClickControl(button);
  }
  void OnClick(HWND button, int, int) const override {
    SetFocusTo(button);
    if (IsAutomatic(button)) Check(button);
    SendCommand(button, BN_CLICKED);
  }
  void Paint(HWND button, Canvas& canvas, const Rect& area, bool focused) const override {
    canvas.Put(area.row, area.column, Mark(button) + button->text, Enabled(button, focused ? reverse : plain),
               area.columns);
  }

 protected:
  virtual void Check(HWND button) const = 0;
  virtual CString Mark(HWND button) const = 0;
};

class RadioButton : public CheckingButton {
 public:
  // Reached with Tab too, so that a keyboard reaches every choice.
  bool InTabOrder(HWND) const override { return true; }
  void OnKey(HWND radio, Key key) const override {
    if (key == Key::up || key == Key::left) MoveInGroup(radio, false);
    if (key == Key::down || key == Key::right) MoveInGroup(radio, true);
    CheckingButton::OnKey(radio, key);
  }

 protected:
  void Check(HWND radio) const override {
    for (HWND member : GroupOf(radio))
      if (member->kind == Kind::radioButton) member->checked = member == radio;
  }
  CString Mark(HWND radio) const override { return radio->checked ? L"(*) " : L"( ) "; }

 private:
  static void MoveInGroup(HWND radio, bool forward) {
    std::vector<HWND> radios;
    for (HWND member : GroupOf(radio))
      if (member->kind == Kind::radioButton && Takes(member)) radios.push_back(member);
    size_t index = 0;
    while (index < radios.size() && radios[index] != radio) ++index;
    if (index == radios.size()) return;
    ClickControl(radios[forward ? (index + 1) % radios.size() : (index + radios.size() - 1) % radios.size()]);
  }
};

class CheckBox : public CheckingButton {
 protected:
  void Check(HWND box) const override { box->checked = !box->checked; }
  CString Mark(HWND box) const override { return box->checked ? L"[x] " : L"[ ] "; }
};

}  // namespace

const ControlClass& PushButtonClass() {
  static const PushButton instance;
  return instance;
}

const ControlClass& RadioButtonClass() {
  static const RadioButton instance;
  return instance;
}

const ControlClass& CheckBoxClass() {
  static const CheckBox instance;
  return instance;
}

}  // namespace standin
