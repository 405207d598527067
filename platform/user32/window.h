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
  int caret = 0;         // edit boxes

  std::vector<standin::ListColumn> columns;  // list views
  std::vector<standin::ListItem> items;
  DWORD extendedStyle = 0;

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
bool Takes(HWND window);  // visible and enabled

void SendCommand(HWND control, UINT code);
LRESULT SendNotify(HWND control, NMHDR* header);
// A WM_COMMAND that comes from no control (Enter, Escape, the close box).
void SendDialogCommand(HWND dialog, int id);

// What a person's actions do.
void ClickControl(HWND control);
// row -1 is a click beside the rows: nothing stays selected.
void ClickRow(HWND list, int row);
void SetEditText(HWND edit, const CString& text);  // sends EN_CHANGE
void SetFocusTo(HWND window);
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
  space,
  enter,
  escape,
  backspace,
  del
};
void PressKey(HWND dialog, Key key);
void TypeCharacter(HWND dialog, wchar_t ch);

}  // namespace standin
