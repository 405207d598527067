// The window tree behind CWnd: what every window is, holds and shows.
// Front ends read it and act on it through the functions at the end, which
// send the notifications a person's clicks and keys would.
#pragma once

#include <memory>
#include <vector>

#include <afxcmn.h>

class CDialog;

namespace standin {

enum class Kind { dialog, pushButton, radioButton, checkBox, edit, staticText, listView, other };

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

  bool checked = false;  // buttons

  // Edit boxes: the selection runs from anchor to caret (empty when they
  // meet); firstVisible is the first character shown.
  int caret = 0;
  int anchor = 0;
  int firstVisible = 0;

  std::vector<standin::ListColumn> columns;  // list views
  std::vector<standin::ListItem> items;
  DWORD extendedStyle = 0;
  int topRow = 0;       // the first row shown
  int rowsPerPage = 0;  // the rows a front end shows; 0 until one has shown the list

  // A front end that cannot show the control says so: Tab passes it by.
  bool unseen = false;

  // Dialogs.
  CDialog* dialog = nullptr;
  bool ended = false;
  int result = 0;
  HWND__* focus = nullptr;
  int lockout = 0;  // data exchange running: control notifications are dropped
  WORD pointSize = 0;
  CString fontName;
};

namespace standin {

// The dialog whose focus CWnd::GetFocus reports.
void SetFocusOwner(HWND dialog);

// The dialog a window belongs to.
HWND DialogOf(HWND window);
HWND ChildById(HWND parent, int id);
STANDIN_API bool Takes(HWND window);  // visible and enabled

void SendCommand(HWND control, UINT code);
LRESULT SendNotify(HWND control, NMHDR* header);
// A WM_COMMAND that comes from no control (Enter, Escape, the close box).
void SendDialogCommand(HWND dialog, int id);

// What a person's actions do (exported for the tests of the front ends). A click on a control presses or focuses it as
// a click on its middle would; ClickAt clicks a cell of it, counted from its
// top left corner.
STANDIN_API void ClickControl(HWND control);
STANDIN_API void ClickAt(HWND control, int row, int column);
// The close box: IDCANCEL, and the dialog ends even if it ignores that, as
// when no one is left to answer it.
void CloseDialog(HWND dialog);
// row -1 is a click beside the rows: nothing stays selected.
STANDIN_API void ClickRow(HWND list, int row);
// Sets the text as WM_SETTEXT does, caret at the start; sends EN_CHANGE.
void SetEditText(HWND edit, const CString& text);
void SelectAllText(HWND edit);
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
void SetListItemState(HWND list, int item, UINT state, UINT mask);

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
// keys and typed characters go to the control with the focus.
STANDIN_API void PressKey(HWND dialog, Key key);
STANDIN_API void TypeCharacter(HWND dialog, wchar_t ch);

}  // namespace standin
