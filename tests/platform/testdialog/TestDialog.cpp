/*
 * Routes the edit, list and button notifications to the handlers that log them.
 */
#include "TestDialog.h"

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
ON_EN_CHANGE(IDC_TEST_NAME, &CTestDialog::OnNameChange)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_TEST_LIST, &CTestDialog::OnListItemChanged)
ON_BN_CLICKED(IDC_TEST_YES, &CTestDialog::OnYes)
ON_BN_CLICKED(IDC_TEST_NO, &CTestDialog::OnNo)
END_MESSAGE_MAP()
