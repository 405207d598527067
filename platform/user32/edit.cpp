// The single-line edit box. It keeps a selection (anchor to caret) that
// typing replaces; Tab into it selects the whole text, as Windows' dialog
// manager does. Edits happen in place, so typing at the end costs the same
// however long the text is. The part of the text it shows moves only when
// the caret leaves it.
#include <algorithm>

#include "controls.h"
#include "textbreaks.h"

namespace standin {
namespace {

int SelectionStart(const HWND__* edit) { return std::min(edit->anchor, edit->caret); }
int SelectionEnd(const HWND__* edit) { return std::max(edit->anchor, edit->caret); }

// The caret moves by user-perceived character: a letter and its combining
// marks are passed over as one.
int Previous(const HWND__* edit) { return PreviousCharacter(edit->text, edit->caret); }
int Next(const HWND__* edit) { return NextCharacter(edit->text, edit->caret); }

// Keeps the caret, and the whole character at it, inside the columns shown.
void ScrollToCaret(HWND edit) {
  const CString& text = edit->text;
  int caretWidth = edit->caret < text.GetLength() ? std::max(1, CellWidth(text[edit->caret])) : 1;
  int room = std::max(0, edit->shownColumns - caretWidth);  // after the text, the caret's own cell
  if (edit->caret < edit->firstVisible) edit->firstVisible = edit->caret;
  int used = 0;
  for (int i = edit->firstVisible; i < edit->caret && used <= room; ++i) used += CellWidth(text[i]);
  if (used <= room) return;
  int first = edit->caret;
  for (used = 0; first > 0 && used + CellWidth(text[first - 1]) <= room; --first) used += CellWidth(text[first - 1]);
  if (first < text.GetLength() && JoinsPrevious(text[first])) first = NextCharacter(text, first);  // no lone mark
  edit->firstVisible = first;
}

void MoveCaret(HWND edit, int to, bool extend) {
  edit->caret = std::clamp(to, 0, edit->text.GetLength());
  if (!extend) edit->anchor = edit->caret;
  ScrollToCaret(edit);
  Changed(edit, Change::caret);
}

// Removes the selection; true when there was one.
bool DeleteSelection(HWND edit) {
  int start = SelectionStart(edit), end = SelectionEnd(edit);
  if (start == end) return false;
  edit->text.Delete(start, end - start);
  MoveCaret(edit, start, false);
  return true;
}

// The text changed: the front end hears of it, then the dialog.
void TextChanged(HWND edit) {
  Changed(edit, Change::text);
  SendCommand(edit, EN_CHANGE);
}

class Edit : public ControlClass {
 public:
  void SetText(HWND edit, const CString& text) const override { SetEditText(edit, text); }
  void OnTabbedInto(HWND edit) const override { SelectAllText(edit); }
  void OnShown(HWND edit) const override { ScrollToCaret(edit); }

  void OnKey(HWND edit, Key key) const override {
    int length = edit->text.GetLength();
    bool selection = SelectionStart(edit) != SelectionEnd(edit);
    switch (key) {
      case Key::left: MoveCaret(edit, selection ? SelectionStart(edit) : Previous(edit), false); return;
      case Key::right: MoveCaret(edit, selection ? SelectionEnd(edit) : Next(edit), false); return;
      case Key::home: MoveCaret(edit, 0, false); return;
      case Key::end: MoveCaret(edit, length, false); return;
      case Key::shiftLeft: MoveCaret(edit, Previous(edit), true); return;
      case Key::shiftRight: MoveCaret(edit, Next(edit), true); return;
      case Key::shiftHome: MoveCaret(edit, 0, true); return;
      case Key::shiftEnd: MoveCaret(edit, length, true); return;
      case Key::space: OnChar(edit, L' '); return;
      case Key::backspace:  // one code point, so that a wrong accent can be typed again
        if (!DeleteSelection(edit)) {
          if (edit->caret == 0) return;
          edit->text.Delete(edit->caret - 1);
          MoveCaret(edit, edit->caret - 1, false);
        }
        break;
      case Key::del:  // the whole character after the caret, marks and all
        if (!DeleteSelection(edit)) {
          if (edit->caret >= length) return;
          edit->text.Delete(edit->caret, Next(edit) - edit->caret);
        }
        break;
      default: return;
    }
    TextChanged(edit);
  }

  void OnChar(HWND edit, wchar_t ch) const override {
    if (ch < L' ' && ch != L'\t' && ch != L'\n') return;  // control characters are not text
    DeleteSelection(edit);
    edit->text.Insert(edit->caret, ch);
    MoveCaret(edit, edit->caret + 1, false);
    TextChanged(edit);
  }

  // A single-line box keeps what comes before the first line break, as
  // Windows' does; the paste is one change.
  void OnPaste(HWND edit, const CString& text) const override {
    int end = 0;
    while (end < text.GetLength() && text[end] != L'\r' && text[end] != L'\n') ++end;
    CString line;
    for (int i = 0; i < end; ++i)
      if (text[i] >= L' ' || text[i] == L'\t') line += text[i];
    if (line.IsEmpty() && SelectionStart(edit) == SelectionEnd(edit)) return;
    DeleteSelection(edit);
    edit->text = edit->text.Left(edit->caret) + line + edit->text.Mid(edit->caret);
    MoveCaret(edit, edit->caret + line.GetLength(), false);
    TextChanged(edit);
  }

  // A click puts the caret where it lands, before the character there.
  void OnClick(HWND edit, int, int column) const override {
    SetFocusTo(edit);
    if (column < 0) return;
    const CString& text = edit->text;
    int at = edit->firstVisible;
    for (int used = 0; at < text.GetLength() && used + CellWidth(text[at]) <= column; ++at) used += CellWidth(text[at]);
    MoveCaret(edit, CharacterStart(text, at), false);
  }

  void Paint(const HWND__* edit, Canvas& canvas, const Rect& area, bool focused) const override {
    int width = area.Intersect(canvas.Clip()).Right() - area.column;
    unsigned field = !edit->enabled && !canvas.ShowsDim() ? plain : Enabled(edit, underline);
    canvas.Fill({area.row, area.column, 1, area.columns}, field);
    if (width <= 0) return;
    int start = SelectionStart(edit), end = SelectionEnd(edit);
    int column = area.column, caretColumn = -1;
    const CString& text = edit->text;
    for (int i = edit->firstVisible; i <= text.GetLength() && column < area.column + width;) {
      if (i == text.GetLength()) {
        if (i == edit->caret) caretColumn = column;
        break;
      }
      int next = i + 1;  // the character with the marks that join it
      while (next < text.GetLength() && JoinsPrevious(text[next])) ++next;
      CString character = text.Mid(i, next - i);
      bool selected = focused && i >= start && i < end;
      int taken = canvas.Put(area.row, column, character, selected ? Enabled(edit, reverse) : field,
                             area.column + width - column);
      // The caret on a wide character cut at the edge (a box of one column
      // cannot show it whole) stays where it is; nothing after it shows.
      if (i == edit->caret) caretColumn = column;
      if (taken < CellWidth(character)) break;
      column += taken;
      i = next;
    }
    if (focused && caretColumn >= 0) canvas.PlaceCursor(area.row, caretColumn);
  }
};

}  // namespace

void SetEditText(HWND edit, const CString& text) {
  edit->text = text;
  edit->caret = edit->anchor = edit->firstVisible = 0;
  TextChanged(edit);
}

void EditedText(HWND edit, const CString& text, int anchor, int caret) {
  edit->text = text;
  edit->anchor = std::clamp(anchor, 0, edit->text.GetLength());
  edit->caret = std::clamp(caret, 0, edit->text.GetLength());
  ScrollToCaret(edit);
  TextChanged(edit);
}

void SetEditSelection(HWND edit, int anchor, int caret) {
  edit->anchor = std::clamp(anchor, 0, edit->text.GetLength());
  MoveCaret(edit, caret, true);
}

void SelectAllText(HWND edit) {
  edit->anchor = 0;
  edit->caret = edit->text.GetLength();
  ScrollToCaret(edit);
  Changed(edit, Change::caret);
}

const ControlClass& EditClass() {
  static const Edit instance;
  return instance;
}

}  // namespace standin
