// The window tree behind CWnd: what every window is, holds and shows. It is
// the one truth about a dialog; front ends show it and never change it while
// they do.
//
// How a front end meets the model:
// - Reading. A dialog's controls are its children, in creation order, which
//   is also the tab order. Each has a kind, an id, a text, visible, enabled
//   and checked; an edit box its caret, anchor and first character shown; a
//   list view its columns, items (texts, state, data) and first row shown.
//   The dialog holds the focus (a child or none), and once it has ended, the
//   result. DefaultButton says which push button Enter presses. Each kind's
//   own knowledge (what it shows, how it describes itself) is its class's,
//   ClassOf in controls.h.
// - Acting. What a person does becomes the functions below (ClickControl,
//   ClickRow, PressKey, TypeCharacter, Paste, ...), which send the
//   notifications Windows would send (EN_CHANGE, BN_CLICKED,
//   LVN_ITEMCHANGED) to the dialog's code, the same for every front end.
// - Being told. Observe registers a function that is called after every
//   change of a dialog's windows, with the window and what changed (and
//   which row of a list), so that a front end can show it. The function must
//   only read the model.
// - Showing. A front end that places controls itself may tell each the rows
//   and columns it is shown in (SetShownSize); the control keeps its caret
//   or selection within them. Until then a control takes its size from the
//   template, a dialog unit being a quarter of a column and an eighth of a
//   row.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <afxcmn.h>

class CDialog;

namespace standin {

enum class Kind { dialog, pushButton, radioButton, edit, staticText, listView, other };

struct ListColumn {
  CString heading;
  int format = LVCFMT_LEFT;
  int width = 0;
};

struct ListItem {
  std::vector<CString> texts;  // item text, then sub-item texts
  UINT state = 0;
  DWORD_PTR data = 0;
};

// What changed in a window, for the front end observing its dialog.
enum class Change {
  text,       // the window's text (an edit box's caret and selection with it)
  caret,      // an edit box's caret, selection or first character shown
  shown,      // visible, enabled, or the size it is shown in
  checked,    // a button's check
  focus,      // the dialog's focus (reported for the dialog)
  columns,    // a list view's columns
  items,      // a list view's rows: one added, or a text or the data of one
  itemState,  // a list view row's state
  scroll,     // a list view's first row shown
  ended       // the dialog has ended (reported for the dialog)
};
// item: the list view row of items and itemState, else -1.
using Observer = std::function<void(HWND window, Change what, int item)>;

}  // namespace standin

struct HWND__ {
  standin::Kind kind = standin::Kind::other;
  CString className;
  CString text;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  bool visible = true;
  bool enabled = true;
  HWND__* parent = nullptr;
  std::vector<std::unique_ptr<HWND__>> children;  // creation order, also the tab order
  CWnd* attached = nullptr;                       // the C++ object standing for the window
  std::unique_ptr<CWnd> permanent;                // made by FromHandle when none is attached

  // The cells the window is shown in; none (0) means a front end cannot
  // show it, and Tab passes it by.
  int shownRows = 0, shownColumns = 0;

  bool checked = false;  // buttons

  // Edit boxes: the selection runs from anchor to caret (empty when they
  // meet); firstVisible is the first character shown.
  int caret = 0;
  int anchor = 0;
  int firstVisible = 0;

  std::vector<standin::ListColumn> columns;  // list views
  std::vector<standin::ListItem> items;
  // The rows whose state holds LVIS_SELECTED, and those holding LVIS_FOCUSED
  // (one but after SetItemState(-1, ...)), kept with the states so that no
  // key, typed character or paint looks through every row for them.
  std::set<int> selectedRows;
  std::set<int> focusedRows;
  DWORD extendedStyle = 0;
  int topRow = 0;  // the first row shown

  // Dialogs.
  CDialog* dialog = nullptr;
  bool ended = false;
  int result = 0;
  HWND__* focus = nullptr;
  bool focusUnshown = false;  // the focus went for want of a control shown, not given up
  int lockout = 0;            // data exchange running: control notifications are dropped
  WORD pointSize = 0;
  CString fontName;
  standin::Observer observer;
};

namespace standin {

// The dialog whose focus CWnd::GetFocus reports.
void SetFocusOwner(HWND dialog);

// The dialog a window belongs to.
STANDIN_API HWND DialogOf(const HWND__* window);
STANDIN_API HWND ChildById(const HWND__* parent, int id);
STANDIN_API bool Takes(const HWND__* window);  // visible and enabled
// Shown by the front end, visible and enabled: it can have the focus.
STANDIN_API bool CanFocus(const HWND__* window);
// The next control Tab (forward) or Shift-Tab reaches from the given one
// (none: the first or the last); the rule for the first focus too.
STANDIN_API HWND NextTabStop(const HWND__* dialog, const HWND__* from, bool forward);
// The push button Enter presses: the focused one, else the template's
// default one; none when the dialog has no push button to press.
STANDIN_API HWND DefaultButton(const HWND__* dialog);
// The rows a list view shows below its heading.
STANDIN_API int RowsPerPage(const HWND__* list);

// Calls the observer after each change of the dialog's windows; an empty
// function stops that.
STANDIN_API void Observe(HWND dialog, Observer observer);
// Tells the dialog's observer that a window changed.
void Changed(HWND window, Change what, int item = -1);

void SendCommand(HWND control, UINT code);
LRESULT SendNotify(HWND control, NMHDR* header);
// A WM_COMMAND that comes from no control (Enter, Escape, the close box).
void SendDialogCommand(HWND dialog, int id);

// The dialog ends with the result: every way of ending comes here.
STANDIN_API void EndWith(HWND dialog, int result);

// What a person's actions do. A click on a control presses or focuses it as
// a click on its middle would; ClickAt clicks a cell of it, counted from its
// top left corner.
STANDIN_API void ClickControl(HWND control);
STANDIN_API void ClickAt(HWND control, int row, int column);
// The mouse wheel over a control: notches up (negative) or down.
STANDIN_API void TurnWheel(HWND control, int notches);
// The close box: IDCANCEL, and the dialog ends even if it ignores that, as
// when no one is left to answer it.
STANDIN_API void CloseDialog(HWND dialog);
// row -1 is a click beside the rows: nothing stays selected.
STANDIN_API void ClickRow(HWND list, int row);
// Sets the text as WM_SETTEXT does, caret at the start; sends EN_CHANGE.
STANDIN_API void SetEditText(HWND edit, const CString& text);
STANDIN_API void SelectAllText(HWND edit);
STANDIN_API void SetFocusTo(HWND window);

// For a front end whose native widget does the editing itself (the gui's
// line edit, input methods included): the text and selection it now holds,
// then EN_CHANGE, as the Windows edit control reports each change a person
// makes to its text.
STANDIN_API void EditedText(HWND edit, const CString& text, int anchor, int caret);
// The selection that widget moved to (the caret alone when they meet), as
// EM_SETSEL sets it: no notification.
STANDIN_API void SetEditSelection(HWND edit, int anchor, int caret);
// Sets an item's state as SetItemState does, notifying the parent.
STANDIN_API void SetListItemState(HWND list, int item, UINT state, UINT mask);
// The cells a front end shows the control in (0 rows or columns: none). A
// focused control that is no longer shown gives the focus on, as Tab would.
STANDIN_API void SetShownSize(HWND control, int rows, int columns);

enum class Key {
  tab,
  shiftTab,
  up,
  down,
  home,
  end,
  pageUp,
  pageDown,
  left,
  right,
  shiftLeft,
  shiftRight,
  shiftHome,
  shiftEnd,
  space,
  enter,
  escape,
  backspace,
  del
};
// The dialog manager: Tab, Enter and Escape are the dialog's; the other
// keys, typed characters and pasted text go to the control with the focus.
STANDIN_API void PressKey(HWND dialog, Key key);
STANDIN_API void TypeCharacter(HWND dialog, wchar_t ch);
// Pasted text is text: its line breaks and spaces press nothing.
STANDIN_API void Paste(HWND dialog, const CString& text);

// Dialog units as character cells: a unit is a quarter of a character's
// width and an eighth of its height.
inline int CellColumns(int dialogUnitsX) { return dialogUnitsX / 4; }
inline int CellRows(int dialogUnitsY) { return dialogUnitsY / 8; }

}  // namespace standin
