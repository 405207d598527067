// Command targets and windows: message-map dispatch and what a CWnd can ask
// of its window.
#include "window.h"

#include <algorithm>
#include <cwchar>

#include "controls.h"

namespace {

// Routes commands and notifications from controls to C++ handlers, and carries out what a CWnd
// asks of its window. SendCommand and SendNotify go to the CWnd of the control's parent, whose
// OnCommand and OnNotify search its message map and then the maps of its bases. The state itself
// lives in the HWND__ tree; a change is stored there first and then reported through Changed to
// the observer of the enclosing dialog. While UpdateData runs, a lockout count on the window keeps
// what its controls send from reaching the handlers.
HWND focusOwner = nullptr;  // the dialog whose focus GetFocus reports

// A window that is hidden or disabled can no longer hold the focus.
void DropFocusIfUnavailable(HWND window) {
  HWND dialog = standin::DialogOf(window);
  if (dialog == nullptr || dialog->focus != window || standin::Takes(window)) return;
  // focusUnshown is left alone, so SetShownSize does not hand the focus back later.
  dialog->focus = nullptr;
  standin::Changed(dialog, standin::Change::focus);
}

bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT message, UINT code, UINT id) {
  // Both ends of the id range count: nID 100 with nLastID 102 takes 100, 101 and 102.
  return entry.nMessage == message && entry.nCode == code && entry.nID <= id && id <= entry.nLastID;
}

}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // Holds the end marker alone: this last map handles nothing, and its null base function ends the
  // walk.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void*, AFX_CMDHANDLERINFO*) {
  LRESULT unused = 0;
  return DispatchMessageMap(WM_COMMAND, static_cast<UINT>(code), id, nullptr, &unused);
}

BOOL CCmdTarget::DispatchMessageMap(UINT message, UINT code, UINT id, NMHDR* notify, LRESULT* result) {
  // The first match ends the search, so a derived class's entry hides a base's for the same
  // message, code and id.
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
      if (!Matches(*entry, message, code, id)) continue;
      // Only this signature gets the header and result; other handlers are called without
      // arguments and leave the result as the caller set it.
      if (entry->nSig == AfxSigNotify_v) {
        (this->*entry->pfnNotify)(notify, result);
      } else {
        (this->*entry->pfn)();
      }
      return TRUE;
    }
  }
  return FALSE;
}

CWnd::~CWnd() {
  // Another object may have been attached since, and its link must stay.
  if (m_hWnd != nullptr && m_hWnd->attached == this) m_hWnd->attached = nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  // An attached object goes before the permanent one, which is made once, owned by the window and
  // given again at later calls.
  if (hwnd->attached != nullptr) return hwnd->attached;
  if (!hwnd->permanent) {
    hwnd->permanent = std::make_unique<CWnd>();
    hwnd->permanent->m_hWnd = hwnd;
  }
  return hwnd->permanent.get();
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(standin::ChildById(m_hWnd, id)); }

int CWnd::GetDlgCtrlID() const { return m_hWnd == nullptr ? 0 : m_hWnd->id; }

void CWnd::SetWindowText(LPCTSTR text) {
  if (m_hWnd != nullptr) standin::ClassOf(m_hWnd).SetText(m_hWnd, text);
}

void CWnd::GetWindowText(CString& text) const { text = m_hWnd == nullptr ? CString() : m_hWnd->text; }

BOOL CWnd::ShowWindow(int command) {
  if (m_hWnd == nullptr) return FALSE;
  BOOL wasVisible = m_hWnd->visible;
  m_hWnd->visible = command != SW_HIDE;
  standin::Changed(m_hWnd, standin::Change::shown);
  // Must follow the change of visible, since it asks Takes.
  DropFocusIfUnavailable(m_hWnd);
  return wasVisible;
}

BOOL CWnd::EnableWindow(BOOL enable) {
  if (m_hWnd == nullptr) return FALSE;
  BOOL wasDisabled = !m_hWnd->enabled;
  m_hWnd->enabled = enable != FALSE;
  standin::Changed(m_hWnd, standin::Change::shown);
  DropFocusIfUnavailable(m_hWnd);
  return wasDisabled;
}

CWnd* CWnd::SetFocus() {
  if (m_hWnd == nullptr) return nullptr;
  HWND dialog = standin::DialogOf(m_hWnd);
  CWnd* previous = FromHandle(dialog->focus);
  standin::SetFocusTo(m_hWnd);
  return previous;
}

CWnd* CWnd::GetFocus() { return focusOwner == nullptr ? nullptr : FromHandle(focusOwner->focus); }

void CWnd::CheckDlgButton(int id, UINT check) {
  HWND button = standin::ChildById(m_hWnd, id);
  // BST_INDETERMINATE counts as unchecked, and setting the same check again reports nothing.
  if (button == nullptr || button->checked == (check == BST_CHECKED)) return;
  button->checked = check == BST_CHECKED;
  standin::Changed(button, standin::Change::checked);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  HWND button = standin::ChildById(m_hWnd, id);
  return button != nullptr && button->checked ? BST_CHECKED : BST_UNCHECKED;
}

// A failure inside the exchange is reported to the user and answered with
// FALSE, as the class library does; the exception goes no further.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  if (m_hWnd == nullptr) return FALSE;
  CDataExchange exchange(this, saveAndValidate);
  struct Lockout {
    // A count rather than a flag lets exchanges nest; the destructor lowers it on each way out. It
    // is still raised while ReportError shows its message.
    int& count;
    explicit Lockout(int& c) : count(c) { ++count; }
    ~Lockout() { --count; }
  } lockout(m_hWnd->lockout);
  try {
    DoDataExchange(&exchange);
  } catch (CException* e) {
    e->ReportError(MB_ICONEXCLAMATION);
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND control = parent == nullptr ? nullptr : standin::ChildById(parent->m_hWnd, static_cast<int>(id));
  // An object that already has a window is refused, so that its old window keeps no link to an
  // object that has moved on.
  if (control == nullptr || m_hWnd != nullptr) return FALSE;
  control->attached = this;
  m_hWnd = control;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd != nullptr && hwnd->attached == this) hwnd->attached = nullptr;
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // lParam is the control's handle from SendCommand; SendDialogCommand passes 0, so Enter, Escape
  // and the close box get through even during a lockout.
  if (lParam != 0 && m_hWnd != nullptr && m_hWnd->lockout > 0) return TRUE;  // locked out: ignored
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr || (m_hWnd != nullptr && m_hWnd->lockout > 0)) return TRUE;
  return DispatchMessageMap(WM_NOTIFY, header->code, LOWORD(wParam), header, result);
}

void CWnd::DoDataExchange(CDataExchange*) {}

namespace standin {

void SetFocusOwner(HWND dialog) { focusOwner = dialog; }

HWND DialogOf(const HWND__* window) {
  while (window != nullptr && window->kind != Kind::dialog) window = window->parent;
  return const_cast<HWND>(window);  // as Windows' GetParent hands out a handle
}

HWND ChildById(const HWND__* parent, int id) {
  if (parent == nullptr) return nullptr;
  // Looks at direct children only; of several with one id the first created wins.
  for (const auto& child : parent->children)
    if (child->id == id) return child.get();
  return nullptr;
}

bool Takes(const HWND__* window) { return window != nullptr && window->visible && window->enabled; }

bool CanFocus(const HWND__* window) { return Takes(window) && window->shownRows > 0 && window->shownColumns > 0; }

void Observe(HWND dialog, Observer observer) { dialog->observer = std::move(observer); }

void Changed(HWND window, Change what, int item) {
  HWND dialog = DialogOf(window);
  if (dialog != nullptr && dialog->observer) dialog->observer(window, what, item);
}

// A control the screen no longer shows gives the focus to the next that
// can take it; when none could (a terminal briefly too small for any), the
// first control to be shown again takes it, as Tab from no focus would.
// A focus a hidden or disabled control gave up stays given up.
void SetShownSize(HWND control, int rows, int columns) {
  rows = std::max(0, rows);
  columns = std::max(0, columns);
  // An unchanged size reports nothing, so a front end may repeat the same size at every redraw.
  if (control->shownRows == rows && control->shownColumns == columns) return;
  control->shownRows = rows;
  control->shownColumns = columns;
  // Runs before the report so that the observer reads what the class has adjusted.
  ClassOf(control).OnShown(control);
  Changed(control, Change::shown);
  HWND dialog = DialogOf(control);
  if (dialog == nullptr) return;
  HWND next = nullptr;
  if (dialog->focus == control && !CanFocus(control)) {
    next = NextTabStop(dialog, control, true);
  } else if (dialog->focus == nullptr && dialog->focusUnshown && NextTabStop(dialog, control, true) == control) {
    next = control;  // the only one that can take the focus: none could before it was shown
  } else {
    return;
  }
  // If no control can take over, this remembers it for a later call, while a focus handed to next
  // clears it.
  dialog->focusUnshown = next == nullptr;
  dialog->focus = next;
  Changed(dialog, Change::focus);
  if (next != nullptr) ClassOf(next).OnTabbedInto(next);
}

void SendCommand(HWND control, UINT code) {
  if (CWnd* target = CWnd::FromHandle(control->parent))
    target->OnCommand(MAKEWPARAM(control->id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT SendNotify(HWND control, NMHDR* header) {
  // Zero stands as the answer when no handler sets another.
  LRESULT result = 0;
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(control->id);
  if (CWnd* target = CWnd::FromHandle(control->parent))
    target->OnNotify(static_cast<WPARAM>(control->id), reinterpret_cast<LPARAM>(header), &result);
  return result;
}

void SendDialogCommand(HWND dialog, int id) {
  if (CWnd* target = CWnd::FromHandle(dialog)) target->OnCommand(MAKEWPARAM(id, BN_CLICKED), 0);
}

void SetFocusTo(HWND window) {
  HWND dialog = DialogOf(window);
  // Nothing happens, and nothing is reported, for a null window, one hidden or disabled, or the
  // one already focused.
  if (dialog == nullptr || (window != nullptr && !Takes(window)) || dialog->focus == window) return;
  dialog->focus = window;
  dialog->focusUnshown = false;
  Changed(dialog, Change::focus);
}

}  // namespace standin
