// The list view's LVN_ITEMCHANGED notifications.
#include <sstream>

#include "DialogFixture.h"
#include "user32/window.h"

namespace {

using Log = std::vector<std::string>;

// Each log line reads as row, changed mask, old state and new state. The mask is 1 for the label
// (LVIF_TEXT), 4 for item data (LVIF_PARAM) and 8 for state (LVIF_STATE). In the states, 1 is
// LVIS_FOCUSED and 2 is LVIS_SELECTED, so 0->3 means the row gained both. Inserting rows logs
// nothing.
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
    // The list allows a single selection, so this one call logs two lines: row 0 going 3->0, then
    // row 1 going 0->3. The order of the two is part of what is tested.
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);  // the first loses both first
    // The answers go into the same log as the notifications, so their place at its end shows they
    // were taken after the last change.
    d.log.push_back("selected " + std::to_string(list.GetNextItem(-1, LVNI_SELECTED)));
    d.log.push_back("count " + std::to_string(list.GetSelectedCount()));
    d.EndDialog(IDOK);
  };
  dialog.DoModal();
  EXPECT_EQ(dialog.log, (Log{"LVN_ITEMCHANGED 1 changed=1 0->0", "LVN_ITEMCHANGED 0 changed=4 0->0",
                             "LVN_ITEMCHANGED 0 changed=8 0->3", "LVN_ITEMCHANGED 0 changed=8 3->0",
                             "LVN_ITEMCHANGED 1 changed=8 0->3", "selected 1", "count 1"}));
}

// Where the selection and the focus are, as GetNextItem and GetSelectedCount
// report them: "selected rows / focused rows".
std::string Held(CListCtrl& list) {
  // Rows 0, 1 and 4 selected with the focus on 1 give "0 1 4 / 1 (3)". Selected rows carry a space
  // after them and focused rows one before, so an empty list of both gives "/ (0)".
  std::string held;
  // GetNextItem looks past the row it is given, so -1 starts at row 0, and its -1 answer ends the
  // loop.
  for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
    held += std::to_string(row) + " ";
  held += "/";
  for (int row = list.GetNextItem(-1, LVNI_FOCUSED); row >= 0; row = list.GetNextItem(row, LVNI_FOCUSED))
    held += " " + std::to_string(row);
  return held + " (" + std::to_string(list.GetSelectedCount()) + ")";
}

// The steps act on one list, each starting from what the earlier ones left, so moving or removing
// a step changes what the later ones must report.
TEST_F(DialogTest, SelectionAndFocusFollowEveryWayOfChangingThem) {
  struct Step {
    const char* what;
    std::function<void(CListCtrl&)> act;
    std::string held;
  };
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  // Inserting at or above a row moves its state down with it: row 2 becomes 3 after an insert at
  // 0, and 4 becomes 5 after one at 2. The four starting rows have grown to seven by the time row
  // -1, meaning every row, is used, hence 0 to 6.
  std::vector<Step> steps = {
      {"nothing yet", [](CListCtrl&) {}, "/ (0)"},
      {"select 2", [&](CListCtrl& l) { l.SetItemState(2, both, both); }, "2 / 2 (1)"},
      {"insert above it", [](CListCtrl& l) { l.InsertItem(0, L"new"); }, "3 / 3 (1)"},
      {"insert below it", [](CListCtrl& l) { l.InsertItem(4, L"last"); }, "3 / 3 (1)"},
      {"select 1: 3 loses both", [&](CListCtrl& l) { l.SetItemState(1, both, both); }, "1 / 1 (1)"},
      {"many may be selected", [](CListCtrl& l) { l.m_hWnd->style &= ~static_cast<DWORD>(LVS_SINGLESEL); },
       "1 / 1 (1)"},
      {"select 0 and 4",
       [](CListCtrl& l) {
         // With LVS_SINGLESEL gone, selecting a row no longer clears the others, so row 1 stays
         // selected. The mask names the selection alone, so the focus stays on 1 too.
         l.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
         l.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
       },
       "0 1 4 / 1 (3)"},
      {"focus 4", [](CListCtrl& l) { l.SetItemState(4, LVIS_FOCUSED, LVIS_FOCUSED); }, "0 1 4 / 4 (3)"},
      {"insert between", [](CListCtrl& l) { l.InsertItem(2, L"middle"); }, "0 1 5 / 5 (3)"},
      {"every row focused", [](CListCtrl& l) { l.SetItemState(-1, LVIS_FOCUSED, LVIS_FOCUSED); },
       "0 1 5 / 0 1 2 3 4 5 6 (3)"},
      {"every row deselected", [](CListCtrl& l) { l.SetItemState(-1, 0, LVIS_SELECTED); }, "/ 0 1 2 3 4 5 6 (0)"},
  };
  CTestDialog dialog;
  std::vector<std::string> seen;
  dialog.onInit = [&](CTestDialog& d) {
    for (int row = 0; row < 4; ++row) d.list.InsertItem(row, L"row");
    for (const Step& step : steps) {
      step.act(d.list);
      // The state is read right after its step, while the list still exists. The step's name goes
      // in front so that a failed comparison tells which step it was.
      seen.push_back(std::string(step.what) + ": " + Held(d.list));
    }
    d.EndDialog(IDOK);
  };
  dialog.DoModal();
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(seen[i], std::string(steps[i].what) + ": " + steps[i].held);
}

TEST_F(DialogTest, ClickingBesideTheRowsDeselectsAndTheArrowsMoveOnFromTheFocusedRow) {
  CTestDialog dialog;
  dialog.onInit = [](CTestDialog& d) {
    // There is no EndDialog here: the dialog stays open for the script to work on.
    for (int row = 0; row < 4; ++row) d.list.InsertItem(row, L"row");
  };
  INT_PTR result = 0;
  // Row 2 replaces row 1 as the selection, then "select -1" clears it but leaves the focus on row
  // 2. Down therefore selects 3, and after another clearing Up goes from 3 back to 2.
  std::string printed =
      RunScript(dialog, "select 1\nselect 2\ndump\nselect -1\ndump\nkey Down\ndump\nselect -1\nkey Up\ndump\n", result);
  std::string selected;  // each dump's selected rows, a dump ending with "|"
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    // The row number starts after the four characters of "row" and its tab and runs to the next
    // tab.
    if (line.rfind("row\t", 0) == 0 && line.ends_with("\tselected")) selected += line.substr(4, line.find('\t', 4) - 4);
    // The label numbered IDC_STATIC, which is -1, comes after the list in the template and appears
    // once per dump, so its line serves as the end mark.
    if (line.rfind("control\t-1\t", 0) == 0) selected += "|";
  }
  EXPECT_EQ(selected, "2||3|2|") << printed;
}

TEST_F(DialogTest, NextItemOfAnyStateIsTheNextRow) {
  CTestDialog dialog;
  std::vector<int> next;
  dialog.onInit = [&](CTestDialog& d) {
    for (int row = 0; row < 3; ++row) d.list.InsertItem(row, L"row");
    // From -1 the next row is 0, and from 0 it is 1. The last row, 2, has none after it, and 7
    // lies past the end, so both give -1.
    for (int item : {-1, 0, 2, 7}) next.push_back(d.list.GetNextItem(item, LVNI_ALL));
    d.EndDialog(IDOK);
  };
  dialog.DoModal();
  EXPECT_EQ(next, (std::vector<int>{0, 1, -1, -1}));
}

}  // namespace
