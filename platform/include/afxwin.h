// The class library's windows: command targets with message maps, windows,
// dialogs and their data exchange.
#pragma once

#include "afx.h"
#include "afxcoll.h"
#include "afxres.h"

// Initialises the class library for the process: allocation failures from
// then on throw CMemoryException*.
STANDIN_API BOOL AfxWinInit();

#define MB_OK 0x00000000L
#define MB_ICONEXCLAMATION 0x00000030L

// Shows text in a modal box with an OK button through the active front end;
// returns the button that closed it.
STANDIN_API int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);

// The module whose resources hold the item, along the chain of resource
// modules; NULL when none does.
STANDIN_API HINSTANCE AfxFindResourceHandle(LPCTSTR name, LPCTSTR type);

// Marks message handlers, as the class library's code does.
#define afx_msg

// Message maps.

class CCmdTarget;
struct AFX_CMDHANDLERINFO;
typedef void (CCmdTarget::*AFX_PMSG)();
typedef void (CCmdTarget::*AFX_PNOTIFY)(NMHDR*, LRESULT*);

enum AfxSig : UINT_PTR { AfxSig_end = 0, AfxSigCmd_v, AfxSigNotify_v };

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  UINT_PTR nSig;
  AFX_PMSG pfn;           // commands
  AFX_PNOTIFY pfnNotify;  // notifications
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    typedef baseClass TheBaseClass;                                                 \
    static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                                      \
  { 0, 0, 0, 0, AfxSig_end, nullptr, nullptr }                                                 \
  }                                                                                            \
  ;                                                                                            \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
  return &messageMap;                                                                          \
  }

#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, 0, (UINT)(WORD)(id), (UINT)(WORD)(id), AfxSigCmd_v, static_cast<AFX_PMSG>(memberFxn), nullptr},
#define ON_CONTROL(code, id, memberFxn)                                                                               \
  {WM_COMMAND, (UINT)(WORD)(code), (UINT)(WORD)(id), (UINT)(WORD)(id), AfxSigCmd_v, static_cast<AFX_PMSG>(memberFxn), \
   nullptr},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_NOTIFY(code, id, memberFxn) \
  {WM_NOTIFY,                          \
   (UINT)(code),                       \
   (UINT)(WORD)(id),                   \
   (UINT)(WORD)(id),                   \
   AfxSigNotify_v,                     \
   nullptr,                            \
   static_cast<AFX_PNOTIFY>(memberFxn)},

// The notification code of a command (a menu item, a button's click).
#define CN_COMMAND 0

class STANDIN_API CCmdTarget : public CObject {
 public:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // Gives a command or control notification to the handler this target's
  // maps have; FALSE when none. Targets that route further override it.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

 protected:
  // Calls the handler the maps have for the message; FALSE when none.
  BOOL DispatchMessageMap(UINT message, UINT code, UINT id, NMHDR* notify, LRESULT* result);
};

// Windows.

class CDataExchange;

class STANDIN_API CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;

  // The object standing for a window: the one attached to it, else one the
  // window keeps for the rest of its life.
  static CWnd* FromHandle(HWND hwnd);
  HWND GetSafeHwnd() const { return m_hWnd; }

  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;

  void SetWindowText(LPCTSTR text);
  void GetWindowText(CString& text) const;

  BOOL ShowWindow(int command);
  BOOL EnableWindow(BOOL enable = TRUE);
  CWnd* SetFocus();
  static CWnd* GetFocus();

  // Sets a button's check state; sends nothing.
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;

  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND Detach();

  // Control notifications arrive here: WM_COMMAND and WM_NOTIFY.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);

  HWND m_hWnd = nullptr;

 protected:
  virtual void DoDataExchange(CDataExchange* dx);
};

class STANDIN_API CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = NULL);
  ~CDialog() override;

  // Creates the dialog from its template, runs it until EndDialog and
  // returns the code given there; -1 when the template cannot be found.
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // A command the dialog does not handle goes on to its owner, then to the
  // application.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

  UINT m_nIDHelp;

 protected:
  CWnd* m_pParentWnd;

  DECLARE_MESSAGE_MAP()
};

// The application object: the last stop of a command's routing. The one
// constructed is the one AfxGetApp returns.
class STANDIN_API CWinApp : public CCmdTarget {
 public:
  CWinApp();
  ~CWinApp() override;
};

STANDIN_API CWinApp* AfxGetApp();

class STANDIN_API CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  HWND PrepareCtrl(int id);

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

// Attaches control to the dialog's control id (once).
STANDIN_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Moves text between the control and value; a control given the text it
// already has is left alone, so it sends no change notification.
STANDIN_API void DDX_Text(CDataExchange* dx, int id, CString& value);
STANDIN_API void AfxSetWindowText(HWND hwnd, LPCTSTR text);
