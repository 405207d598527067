// The list view's LVN_ITEMCHANGED notifications.
#include "DialogFixture.h"

namespace {

using Log = std::vector<std::string>;

TEST_F(DialogTest, ItemChangedFollowsStateItemDataAndLabelOnly) {
  CTestDialog dialog;
  dialog.onInit = [](CTestDialog& d) {
    CListCtrl& list = d.list;
    list.InsertItem(0, L"first");
    list.InsertItem(1, L"second");
    list.SetItemText(0, 1, L"value");    // sub-item text: nothing
    list.SetItemText(1, 0, L"renamed");  // the label: notified
    list.SetItemText(1, 0, L"renamed");  // no change: nothing
    list.SetItemData(0, 7);              // item data: notified
    list.SetItemData(0, 7);              // no change: nothing
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);                                // no change: nothing
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);  // the first loses both first
    d.log.push_back("selected " + std::to_string(list.GetNextItem(-1, LVNI_SELECTED)));
    d.log.push_back("count " + std::to_string(list.GetSelectedCount()));
    d.EndDialog(IDOK);
  };
  dialog.DoModal();
  EXPECT_EQ(dialog.log, (Log{"LVN_ITEMCHANGED 1 changed=1 0->0", "LVN_ITEMCHANGED 0 changed=4 0->0",
                             "LVN_ITEMCHANGED 0 changed=8 0->3", "LVN_ITEMCHANGED 0 changed=8 3->0",
                             "LVN_ITEMCHANGED 1 changed=8 0->3", "selected 1", "count 1"}));
}

}  // namespace
