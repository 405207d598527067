// Message maps and automatic radio buttons.
#include <functional>

#include "DialogFixture.h"

namespace {

using Log = std::vector<std::string>;

TEST_F(DialogTest, MessageMapDispatchesEachKindOfNotification) {
  CTestDialog dialog;
  dialog.onInit = [](CTestDialog& d) {
    d.list.InsertItem(0, L"a");
    d.list.InsertItem(1, L"b");
  };
  INT_PTR result = 0;
  // The script selects a row, types, clicks the two radio buttons and ends with OK, whose number
  // is 1. Typing "xy" gives two EN_CHANGE lines, one per character, each with the text so far.
  RunScript(dialog, "select 1\ntype xy\nclick 1003\nclick 1004\nclick 1\n", result);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.log, (Log{"LVN_ITEMCHANGED 1 changed=8 0->3", "EN_CHANGE x", "EN_CHANGE xy", "BN_CLICKED yes",
                             "BN_CLICKED no"}));
  EXPECT_EQ(dialog.name, CString(L"xy"));  // OnOK read the controls back
  EXPECT_EQ(dialog.list.m_hWnd, nullptr);  // detached when the dialog went
}

TEST_F(DialogTest, AutomaticRadioButtonsCheckThemselvesAndClearTheirGroup) {
  CTestDialog dialog;
  std::vector<UINT> checks;
  dialog.onInit = [&](CTestDialog& d) {
    d.CheckDlgButton(IDC_TEST_YES, BST_CHECKED);  // sends nothing
    // The states are copied here because the buttons exist just while the dialog runs.
    checks = {d.IsDlgButtonChecked(IDC_TEST_YES), d.IsDlgButtonChecked(IDC_TEST_NO)};
  };
  INT_PTR result = 0;
  std::string printed = RunScript(dialog, "click 1004\ndump\n", result);
  EXPECT_EQ(checks, (std::vector<UINT>{BST_CHECKED, BST_UNCHECKED}));
  // Clicking No also clears Yes, but the log holds the clicked button alone: clearing the other
  // one sends no BN_CLICKED.
  EXPECT_EQ(dialog.log, (Log{"BN_CLICKED no"}));
  // The tab directly before the line end pins the flags as empty, so a Yes button still checked
  // would not match.
  EXPECT_NE(printed.find("control\t1003\tはい\t\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("control\t1004\tいいえ\tchecked,focused\n"), std::string::npos) << printed;
}

// An application whose map handles Help, as a host's would.
class CHelpingApp : public CWinApp {
 public:
  std::vector<std::string> log;

 protected:
  void OnHelp() { log.push_back("app: help"); }
  // This entry is there to stay unused: if the edit box's notification were passed on to the
  // application, its line would show up in the log.
  void OnNameChange() { log.push_back("app: EN_CHANGE"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHelpingApp, CWinApp)
ON_COMMAND(ID_HELP, &CHelpingApp::OnHelp)
ON_EN_CHANGE(IDC_TEST_NAME, &CHelpingApp::OnNameChange)
END_MESSAGE_MAP()

TEST_F(DialogTest, CommandsTheDialogLeavesGoOnToTheApplication) {
  // Constructing the application is all it takes to put it on the dialog's command route, so it
  // has to exist before the dialog runs.
  CHelpingApp app;
  CTestDialog dialog;
  dialog.onInit = [](CTestDialog& d) {
    // The low word is the command number and the high word the notification code. BN_CLICKED is 0,
    // the code ON_COMMAND entries match.
    d.OnCommand(MAKEWPARAM(ID_HELP, BN_CLICKED), 0);       // the dialog has no entry for it
    d.OnCommand(MAKEWPARAM(IDC_TEST_YES, BN_CLICKED), 0);  // the dialog's own
  };
  INT_PTR result = 0;
  RunScript(dialog, "type x\n", result);  // EN_CHANGE is a notification: it stays with the dialog
  EXPECT_EQ(app.log, (Log{"app: help"}));
  EXPECT_EQ(dialog.log, (Log{"BN_CLICKED yes", "EN_CHANGE x"}));
}

TEST_F(DialogTest, FocusLeavesAControlThatIsHiddenOrDisabled) {
  struct Case {
    const char* what;
    int id;
    std::function<void(CWnd*)> change;
  };
  const Case cases[] = {
      {"edit box hidden", IDC_TEST_NAME, [](CWnd* w) { w->ShowWindow(SW_HIDE); }},
      {"edit box disabled", IDC_TEST_NAME, [](CWnd* w) { w->EnableWindow(FALSE); }},
      {"button hidden", IDOK, [](CWnd* w) { w->ShowWindow(SW_HIDE); }},
      {"button disabled", IDOK, [](CWnd* w) { w->EnableWindow(FALSE); }},
  };
  // Each case gets a new dialog, so a control hidden or disabled in one does not affect the next.
  for (const Case& c : cases) {
    CTestDialog dialog;
    bool focusedBefore = false;
    CWnd* after = nullptr;
    dialog.onInit = [&](CTestDialog& d) {
      CWnd* control = d.GetDlgItem(c.id);
      control->SetFocus();
      // Without this check a null focus at the end could also mean that the control had not taken
      // the focus in the first place.
      focusedBefore = CWnd::GetFocus() == control;
      c.change(control);
      control->SetFocus();  // refused while it cannot take it
      // Read after the second SetFocus, so null covers both halves: the focus left the control,
      // and it did not come back.
      after = CWnd::GetFocus();
      d.EndDialog(IDCANCEL);
    };
    dialog.DoModal();
    EXPECT_TRUE(focusedBefore) << c.what;
    EXPECT_EQ(after, nullptr) << c.what;
  }
}

}  // namespace
