// Message maps and automatic radio buttons.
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
    checks = {d.IsDlgButtonChecked(IDC_TEST_YES), d.IsDlgButtonChecked(IDC_TEST_NO)};
  };
  INT_PTR result = 0;
  std::string printed = RunScript(dialog, "click 1004\ndump\n", result);
  EXPECT_EQ(checks, (std::vector<UINT>{BST_CHECKED, BST_UNCHECKED}));
  EXPECT_EQ(dialog.log, (Log{"BN_CLICKED no"}));
  EXPECT_NE(printed.find("control\t1003\tはい\t\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("control\t1004\tいいえ\tchecked,focused\n"), std::string::npos) << printed;
}

}  // namespace
