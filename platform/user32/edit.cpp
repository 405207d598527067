// The single-line edit box. It keeps a selection (anchor to caret) that
// typing replaces; Tab into it selects the whole text, as Windows' dialog
// manager does. Edits happen in place, so typing at the end costs the same
// however long the text is.
#include <algorithm>

#include "controls.h"

namespace standin {
namespace {

int SelectionStart(HWND edit) { return std::min(edit->anchor, edit->caret); }
int SelectionEnd(HWND edit) { return std::max(edit->anchor, edit->caret); }

void MoveCaret(HWND edit, int to, bool extend) {
  edit->caret = std::clamp(to, 0, edit->text.GetLength());
  if (!extend) edit->anchor = edit->caret;
}

// Removes the selection; true when there was one.
bool DeleteSelection(HWND edit) {
  int start = SelectionStart(edit), end = SelectionEnd(edit);
  if (start == end) return false;
  edit->text.Delete(start, end - start);
  MoveCaret(edit, start, false);
  return true;
}

// Keeps the caret inside the width shown, moving the view only when the
// caret has left it.
void ScrollToCaret(HWND edit, int width) {
  const CString& text = edit->text;
  int room = std::max(0, width - 1);  // the caret's own cell after the text
  if (edit->caret < edit->firstVisible) edit->firstVisible = edit->caret;
  int used = 0;
  for (int i = edit->firstVisible; i < edit->caret && used <= room; ++i) used += CellWidth(text[i]);
  if (used <= room) return;
  int first = edit->caret;
  for (used = 0; first > 0 && used + CellWidth(text[first - 1]) <= room; --first) used += CellWidth(text[first - 1]);
  edit->firstVisible = first;
}

class Edit : public ControlClass {
 public:
  void OnTabbedInto(HWND edit) const override { SelectAllText(edit); }

  void OnKey(HWND edit, Key key) const override {
    int length = edit->text.GetLength();
    bool selection = SelectionStart(edit) != SelectionEnd(edit);
    switch (key) {
      case Key::left: MoveCaret(edit, selection ? SelectionStart(edit) : edit->caret - 1, false); return;
      case Key::right: MoveCaret(edit, selection ? SelectionEnd(edit) : edit->caret + 1, false); return;
      case Key::home: MoveCaret(edit, 0, false); return;
      case Key::end: MoveCaret(edit, length, false); return;
      case Key::shiftLeft: MoveCaret(edit, edit->caret - 1, true); return;
      case Key::shiftRight: MoveCaret(edit, edit->caret + 1, true); return;
      case Key::shiftHome: MoveCaret(edit, 0, true); return;
      case Key::shiftEnd: MoveCaret(edit, length, true); return;
      case Key::space: OnChar(edit, L' '); return;
      case Key::backspace:
        if (!DeleteSelection(edit)) {
          if (edit->caret == 0) return;
          edit->text.Delete(edit->caret - 1);
          MoveCaret(edit, edit->caret - 1, false);
        }
        break;
      case Key::del:
        if (!DeleteSelection(edit)) {
          if (edit->caret >= length) return;
          edit->text.Delete(edit->caret);
        }
        break;
      default: return;
    }
    SendCommand(edit, EN_CHANGE);
  }

  void OnChar(HWND edit, wchar_t ch) const override {
    if (ch < L' ' && ch != L'\t' && ch != L'\n') return;  // control characters are not text
    DeleteSelection(edit);
    edit->text.Insert(edit->caret, ch);
    MoveCaret(edit, edit->caret + 1, false);
    SendCommand(edit, EN_CHANGE);
  }

  // A click puts the caret where it lands.
  void OnClick(HWND edit, int, int column) const override {
    SetFocusTo(edit);
    if (column < 0) return;
    int at = edit->firstVisible;
    for (int used = 0; at < edit->text.GetLength() && used + CellWidth(edit->text[at]) <= column; ++at)
      used += CellWidth(edit->text[at]);
    MoveCaret(edit, at, false);
  }

  void Paint(HWND edit, Canvas& canvas, const Rect& area, bool focused) const override {
    int width = area.Intersect(canvas.Clip()).columns;
    canvas.Fill({area.row, area.column, 1, area.columns}, Enabled(edit, underline));
    if (width <= 0) return;
    ScrollToCaret(edit, width);
    int start = SelectionStart(edit), end = SelectionEnd(edit);
    int column = area.column;
    for (int i = edit->firstVisible; i < edit->text.GetLength() && column < area.column + width; ++i) {
      bool selected = focused && i >= start && i < end;
      column += canvas.Put(area.row, column, CString(edit->text[i]), Enabled(edit, selected ? reverse : underline),
                           area.column + width - column);
    }
    if (focused) {
      int caretColumn = area.column;
      for (int i = edit->firstVisible; i < edit->caret; ++i) caretColumn += CellWidth(edit->text[i]);
      canvas.PlaceCursor(area.row, caretColumn);
    }
  }
};

}  // namespace

void SetEditText(HWND edit, const CString& text) {
  edit->text = text;
  edit->caret = edit->anchor = edit->firstVisible = 0;
  SendCommand(edit, EN_CHANGE);
}

void EditedText(HWND edit, const CString& text, int anchor, int caret) {
  edit->text = text;
  SetEditSelection(edit, anchor, caret);
  SendCommand(edit, EN_CHANGE);
}

void SetEditSelection(HWND edit, int anchor, int caret) {
  edit->anchor = std::clamp(anchor, 0, edit->text.GetLength());
  edit->caret = std::clamp(caret, 0, edit->text.GetLength());
}

void SelectAllText(HWND edit) {
  edit->anchor = 0;
  edit->caret = edit->text.GetLength();
}

const ControlClass& EditClass() {
  static const Edit instance;
  return instance;
}

}  // namespace standin
