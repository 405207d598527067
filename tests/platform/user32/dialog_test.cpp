// Data exchange: the notification lockout while UpdateData runs, and a
// failure inside it.
#include "DialogFixture.h"

namespace {

using Log = std::vector<std::string>;

TEST_F(DialogTest, NotificationsRaisedDuringDataExchangeAreLockedOut) {
  CTestDialog dialog;
  dialog.onInit = [](CTestDialog& d) {
    d.name = L"set by exchange";
    d.UpdateData(FALSE);
    d.log.push_back("exchanged: " + standin::EncodeUtf8(d.EditText().GetString()));
    d.GetDlgItem(IDC_TEST_NAME)->SetWindowText(L"set directly");
    AfxSetWindowText(d.GetDlgItem(IDC_TEST_NAME)->m_hWnd, L"set directly");  // the text it has: no change
    d.EndDialog(IDCANCEL);
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.log, (Log{"exchanged: set by exchange", "EN_CHANGE set directly"}));
}

TEST_F(DialogTest, ListNotificationsRaisedDuringDataExchangeAreLockedOut) {
  CTestDialog dialog;
  dialog.onInit = [](CTestDialog& d) {
    d.list.InsertItem(0, L"a");
    d.list.InsertItem(1, L"b");
    d.onExchange = [](CTestDialog& e) { e.list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED); };
    d.UpdateData(FALSE);
    d.onExchange = nullptr;
    d.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    d.EndDialog(IDCANCEL);
  };
  dialog.DoModal();
  EXPECT_EQ(dialog.log, (Log{"LVN_ITEMCHANGED 0 changed=8 2->0", "LVN_ITEMCHANGED 1 changed=8 0->2"}));
}

// The template lacks the controls the test dialog binds: the exchange
// fails, the user is told, and UpdateData answers FALSE.
TEST_F(DialogTest, AnExceptionInsideDataExchangeIsReportedAndAnsweredWithFalse) {
  CTestDialog dialog(IDD_ASTRAL);
  BOOL answer = TRUE;
  dialog.onInit = [&answer](CTestDialog& d) { answer = d.UpdateData(TRUE); };
  INT_PTR result = 0;
  std::string printed = RunScript(dialog, "", result);
  EXPECT_FALSE(answer);
  EXPECT_EQ(printed, "message\toperation not supported\nmessage\toperation not supported\nend\t2\n");
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
