// The test dialog: records every notification its message map receives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <afxcmn.h>
#include <standin/text.h>

#include "test_dialog.h"

class CTestDialog : public CDialog {
 public:
  explicit CTestDialog(UINT templateId = IDD_TEST) : CDialog(templateId) {}

  // Runs inside OnInitDialog, after the list has its columns.
  std::function<void(CTestDialog&)> onInit;
  // Runs inside DoDataExchange, after the controls are exchanged.
  std::function<void(CTestDialog&)> onExchange;
  // In order of arrival, with states as plain numbers, such as "LVN_ITEMCHANGED 0 changed=8 0->2".
  std::vector<std::string> log;
  CListCtrl list;
  CString name;

  BOOL OnInitDialog() override {
    // Must come first: it runs the data exchange that attaches list to its control, and columns
    // need that control. onExchange therefore runs once before any column exists.
    CDialog::OnInitDialog();
    list.InsertColumn(0, L"項目", LVCFMT_LEFT, 100);
    list.InsertColumn(1, L"値", LVCFMT_LEFT, 200);
    if (onInit) onInit(*this);
    return TRUE;
  }

  CString EditText() {
    CString text;
    // Read from the control itself, as name changes only when data is exchanged.
    GetDlgItem(IDC_TEST_NAME)->GetWindowText(text);
    return text;
  }

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_TEST_LIST, list);
    DDX_Text(dx, IDC_TEST_NAME, name);
    if (onExchange) onExchange(*this);
  }

  void OnNameChange() { log.push_back("EN_CHANGE " + standin::EncodeUtf8(EditText().GetString())); }
  void OnListItemChanged(NMHDR* header, LRESULT* result) {
    // The cast holds because an NMLISTVIEW begins with its NMHDR, and the map sends only
    // LVN_ITEMCHANGED here.
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    log.push_back("LVN_ITEMCHANGED " + std::to_string(change->iItem) + " changed=" + std::to_string(change->uChanged) +
                  " " + std::to_string(change->uOldState) + "->" + std::to_string(change->uNewState));
    *result = 0;
  }
  void OnYes() { log.push_back("BN_CLICKED yes"); }
  void OnNo() { log.push_back("BN_CLICKED no"); }

  DECLARE_MESSAGE_MAP()
};
