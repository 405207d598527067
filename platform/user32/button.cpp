// Buttons: push buttons and radio buttons. A click focuses the button and
// sends BN_CLICKED; automatic radio buttons check themselves first.
#include <algorithm>
#include <vector>

#include "controls.h"

namespace standin {
namespace {

// The siblings from the group's first control (WS_GROUP) to the next group.
std::vector<HWND> GroupOf(const HWND__* control) {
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

// The one after (or before) the control among those of its kind that can
// take the focus, round the end.
HWND NextOfKind(const std::vector<HWND>& windows, const HWND__* control, bool forward) {
  std::vector<HWND> candidates;
  for (HWND window : windows)
    if (window->kind == control->kind && CanFocus(window)) candidates.push_back(window);
  auto at = std::find(candidates.begin(), candidates.end(), control);
  if (at == candidates.end()) return nullptr;
  size_t index = static_cast<size_t>(at - candidates.begin()), count = candidates.size();
  return candidates[forward ? (index + 1) % count : (index + count - 1) % count];
}

bool Backward(Key key) { return key == Key::up || key == Key::left; }
bool Forward(Key key) { return key == Key::down || key == Key::right; }

class PushButton : public ControlClass {
 public:
  bool TakesEnter(const HWND__*) const override { return true; }
  bool ActsOnRelease(const HWND__*) const override { return true; }

  // The arrow keys go from push button to push button, as in dialog(1).
  void OnKey(HWND button, Key key) const override {
    if (key == Key::space) ClickControl(button);
    if (!Backward(key) && !Forward(key)) return;
    std::vector<HWND> siblings;
    for (const auto& sibling : button->parent->children) siblings.push_back(sibling.get());
    if (HWND next = NextOfKind(siblings, button, Forward(key))) SetFocusTo(next);
  }
  void OnClick(HWND button, int, int) const override {
    SetFocusTo(button);
    SendCommand(button, BN_CLICKED);
  }
  // "< OK >" for the button Enter presses, "[ OK ]" for the others, centred
  // in the part of the button that can be shown; a disabled one, where the
  // canvas cannot dim it, without either. The cursor goes on its caption.
  void Paint(const HWND__* button, Canvas& canvas, const Rect& area, bool focused) const override {
    Rect shown = area.Intersect(canvas.Clip());
    bool isDefault = DefaultButton(DialogOf(button)) == button;
    bool plainDisabled = !button->enabled && !canvas.ShowsDim();
    CString open = plainDisabled ? L" " : isDefault ? L"<" : L"[";
    CString close = plainDisabled ? L" " : isDefault ? L">" : L"]";
    CString label = open + L" " + button->text + L" " + close;
    int padding = 2;
    if (CellWidth(label) > shown.columns) {  // narrow buttons lose the padding
      label = open + button->text + close;
      padding = 1;
    }
    label = Fitted(label, shown.columns);
    int column = shown.column + (shown.columns - CellWidth(label)) / 2;
    canvas.Put(area.row, column, label, Enabled(button, focused ? reverse : plain));
    if (focused) canvas.PlaceCursor(area.row, column + std::min(padding, CellWidth(label) - 1));
  }
};

// A mark, then the caption; the cursor goes on the mark.
class RadioButton : public ControlClass {
 public:
  // Reached with Tab too, so that a keyboard reaches every choice.
  bool InTabOrder(const HWND__*) const override { return true; }
  bool ActsOnRelease(const HWND__*) const override { return true; }

  void OnKey(HWND radio, Key key) const override {
    if (Backward(key) || Forward(key)) {
      if (HWND next = NextOfKind(GroupOf(radio), radio, Forward(key))) ClickControl(next);
    }
    if (key == Key::space) ClickControl(radio);
  }
  void OnClick(HWND radio, int, int) const override {
    SetFocusTo(radio);
    if ((radio->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) Check(radio);
    SendCommand(radio, BN_CLICKED);
  }
  void Paint(const HWND__* radio, Canvas& canvas, const Rect& area, bool focused) const override {
    int width = area.Intersect(canvas.Clip()).Right() - area.column;
    CString mark = radio->checked ? L"(*) " : !radio->enabled && !canvas.ShowsDim() ? L"(-) " : L"( ) ";
    canvas.Put(area.row, area.column, Fitted(mark + radio->text, width), Enabled(radio, focused ? reverse : plain));
    if (focused) canvas.PlaceCursor(area.row, area.column + 1);
  }

 private:
  static void Check(HWND radio) {
    for (HWND member : GroupOf(radio)) {
      if (member->kind != Kind::radioButton || member->checked == (member == radio)) continue;
      member->checked = member == radio;
      Changed(member, Change::checked);
    }
  }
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

}  // namespace standin
