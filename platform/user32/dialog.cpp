// Dialogs: creation from their template, the modal run, data exchange.
#include <algorithm>

#include <standin/modalresult.h>
#include <standin/resources.h>

#include "activefrontend.h"
#include "window.h"

namespace {

// Builds a tree of HWND__ objects from a dialog template, runs it and hands back how it ended.
// DoModal owns the tree; the m_hWnd of the dialog and of its bound controls are bare pointers into
// it, cleared before it goes. OnInitDialog and OnOK move values through UpdateData, and the DDX
// functions find their controls with PrepareCtrl. Ending a dialog just records a flag and a
// result, which DoModal reads once the run is over.
standin::Kind KindOf(const CString& className, DWORD style) {
  if (className.CompareNoCase(L"BUTTON") == 0) {
    switch (style & BS_TYPEMASK) {
      case BS_PUSHBUTTON:
      case BS_DEFPUSHBUTTON: return standin::Kind::pushButton;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return standin::Kind::radioButton;
      default: return standin::Kind::other;  // check boxes and group boxes: no resource has one
    }
  }
  if (className.CompareNoCase(L"EDIT") == 0) return standin::Kind::edit;
  if (className.CompareNoCase(L"STATIC") == 0) return standin::Kind::staticText;
  if (className.CompareNoCase(L"SYSLISTVIEW32") == 0) return standin::Kind::listView;
  return standin::Kind::other;
}

// Controls keep a bare pointer to the dialog as parent. It stays good after the return, since
// moving the unique_ptr does not move the object it owns.
std::unique_ptr<HWND__> CreateWindows(const standin::DialogTemplate& dialogTemplate) {
  auto dialog = std::make_unique<HWND__>();
  dialog->kind = standin::Kind::dialog;
  dialog->className = L"#32770";
  dialog->text = dialogTemplate.caption;
  dialog->style = dialogTemplate.style;
  dialog->exStyle = dialogTemplate.exStyle;
  dialog->cx = dialogTemplate.cx;
  dialog->cy = dialogTemplate.cy;
  dialog->pointSize = dialogTemplate.pointSize;
  dialog->fontName = dialogTemplate.fontName;
  for (const standin::DialogItemTemplate& item : dialogTemplate.items) {
    auto control = std::make_unique<HWND__>();
    control->kind = KindOf(item.className, item.style);
    control->className = item.className;
    control->text = item.text;
    control->style = item.style;
    control->exStyle = item.exStyle;
    control->id = item.id;
    control->x = item.x;
    control->y = item.y;
    control->cx = item.cx;
    control->cy = item.cy;
    control->visible = (item.style & WS_VISIBLE) != 0;
    control->enabled = (item.style & WS_DISABLED) == 0;
    control->parent = dialog.get();
    // Sizes become character cells, at least one each way, because the edit box's scrolling and
    // the list's page size are worked out from them.
    control->shownRows = std::max(1, standin::CellRows(item.cy));
    control->shownColumns = std::max(1, standin::CellColumns(item.cx));
    dialog->children.push_back(std::move(control));
  }
  return dialog;
}

// One value shared by all dialogs: with nested ones, the last DoModal to finish has written it.
INT_PTR& LastResult() {
  static INT_PTR result = 0;
  return result;
}

// Cuts the link from both ends. DDX_Control skips a control whose m_hWnd is set, so without this a
// second DoModal on the same object would not bind its controls again.
void DetachAll(HWND window) {
  if (window->attached != nullptr) window->attached->m_hWnd = nullptr;
  window->attached = nullptr;
  for (const auto& child : window->children) DetachAll(child.get());
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
  standin::DialogTemplate dialogTemplate;
  if (!standin::LoadDialogTemplate(m_nIDHelp, dialogTemplate)) return LastResult() = -1;
  std::unique_ptr<HWND__> window = CreateWindows(dialogTemplate);
  window->dialog = this;
  window->attached = this;
  m_hWnd = window.get();
  // Read before the new dialog takes over the focus, so that the teardown can give it back.
  HWND previousOwner = CWnd::GetFocus() == nullptr ? nullptr : standin::DialogOf(CWnd::GetFocus()->m_hWnd);
  standin::SetFocusOwner(m_hWnd);

  // Declared after window, so it is destroyed first and the tree still exists while it is
  // detached. As a destructor it also runs when PrepareCtrl throws out of OnInitDialog.
  struct Teardown {
    std::unique_ptr<HWND__>& window;
    HWND previousOwner;
    ~Teardown() {
      DetachAll(window.get());
      standin::SetFocusOwner(previousOwner);
    }
  } teardown{window, previousOwner};

  // TRUE asks for the default focus: starting from no control, the search forward gives the first
  // tab stop. FALSE leaves the focus as the override set it.
  if (OnInitDialog()) standin::SetFocusTo(standin::NextTabStop(window.get(), nullptr, true));
  // OnInitDialog may already have called EndDialog; then the dialog is not run at all.
  if (!window->ended) standin::ActiveFrontEnd().RunModal(window.get());
  return LastResult() = window->result;
}

// The window outlives this call, as DoModal still has to read the result. After the teardown
// m_hWnd is null and the call does nothing.
void CDialog::EndDialog(int result) {
  if (m_hWnd != nullptr) standin::EndWith(m_hWnd, result);
}

INT_PTR standin::LastModalResult() { return LastResult(); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// When the exchange fails the dialog stays open with what was entered.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The dialog's own handlers come first, then the parent's, then the application's; the first to
// handle the command ends the search.
BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  // Control notifications and system commands stay with the dialog.
  if (code != CN_COMMAND || id >= 0xF000) return FALSE;
  if (m_pParentWnd != NULL && m_pParentWnd->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app != NULL && app->OnCmdMsg(id, code, extra, handlerInfo);
}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = standin::ChildById(m_pDlgWnd->m_hWnd, id);
  if (control == nullptr) AfxThrowNotSupportedException();  // the dialog lacks a control its code binds
  return control;
}

// Binds on the first exchange and returns early on later ones. PrepareCtrl is called just for its
// exception when the control is missing.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd != nullptr) return;
  dx->PrepareCtrl(id);
  control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = control->text;
  else
    AfxSetWindowText(control, value);
}

// Null counts as empty text. Text that is already there is not set again, so a repeated
// UpdateData(FALSE) leaves such a control undisturbed.
void AfxSetWindowText(HWND hwnd, LPCTSTR text) {
  if (hwnd == nullptr || hwnd->text == (text == nullptr ? L"" : text)) return;
  CWnd::FromHandle(hwnd)->SetWindowText(text);
}
