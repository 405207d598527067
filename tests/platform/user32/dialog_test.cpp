// Data exchange: the notification lockout while UpdateData runs.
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

}  // namespace
