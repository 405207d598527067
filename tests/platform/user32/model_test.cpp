// The window model as front ends see it: every change is told to the
// dialog's observer, a dialog ends one way whatever ends it, and one rule
// decides the focus.
#include <functional>

#include <user32/controls.h>

#include "DialogFixture.h"

namespace {

using Log = std::vector<std::string>;

const char* NameOf(standin::Change change) {
  switch (change) {
    case standin::Change::text: return "text";
    case standin::Change::caret: return "caret";
    case standin::Change::shown: return "shown";
    case standin::Change::checked: return "checked";
    case standin::Change::focus: return "focus";
    case standin::Change::columns: return "columns";
    case standin::Change::items: return "items";
    case standin::Change::itemState: return "itemState";
    case standin::Change::scroll: return "scroll";
    case standin::Change::ended: return "ended";
  }
  return "?";
}

// Observes the test dialog from its initialisation on; each change as
// "ID what" (and the row of a list change).
class ModelTest : public DialogTest {
 protected:
  Log Observed(
      const std::string& script, INT_PTR& result, const std::function<void(CTestDialog&)>& init = [](CTestDialog&) {}) {
    Log changes;
    CTestDialog dialog;
    dialog.onInit = [&](CTestDialog& d) {
      d.list.InsertItem(0, L"a");
      d.list.InsertItem(1, L"b");
      init(d);
      standin::Observe(d.m_hWnd, [&changes](HWND window, standin::Change what, int item) {
        std::string change = std::to_string(window->id) + " " + NameOf(what);
        if (item >= 0) change += " " + std::to_string(item);
        changes.push_back(change);
      });
    };
    RunScript(dialog, script, result);
    return changes;
  }
};

// "0": the dialog itself.
TEST_F(ModelTest, TheObserverHearsOfEveryChangeAsItHappens) {
  INT_PTR result = 0;
  Log changes = Observed("select 1\ntype xy\nclick 1004\nkey Tab\nclick 1\n", result);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(changes, (Log{"0 focus",                  // the first focus, after initialisation
                          "1000 itemState 1",         // select 1: the list had the focus
                          "0 focus", "1002 caret",    // type: the edit box, its text selected
                          "1002 caret", "1002 text",  // x
                          "1002 caret", "1002 text",  // y
                          "0 focus", "1004 checked", "0 focus", "0 ended"}));
}

TEST_F(ModelTest, EveryWayOfEndingEndsTheDialogOnce) {
  struct Case {
    const char* way;
    std::string script;
    INT_PTR result;
  };
  const Case cases[] = {
      {"OK", "click 1\n", IDOK},
      {"Escape", "key Escape\n", IDCANCEL},
      {"the script runs out: the close box", "", IDCANCEL},
      {"a script line that cannot be carried out", "frobnicate\n", IDCANCEL},
  };
  for (const Case& c : cases) {
    INT_PTR result = 0;
    testing::internal::CaptureStderr();
    Log changes = Observed(c.script, result);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result) << c.way;
    EXPECT_EQ(std::count(changes.begin(), changes.end(), "0 ended"), 1) << c.way;
    EXPECT_EQ(changes.back(), "0 ended") << c.way;
  }
}

// The first focus goes where Tab from no focus goes: radio buttons, which
// Tab reaches, are reached first too when the controls before are disabled.
TEST_F(ModelTest, TheFirstFocusIsWhereTabWouldGo) {
  struct Case {
    const char* what;
    std::vector<int> disabled;
    const char* focused;
  };
  const Case cases[] = {
      {"nothing disabled", {}, "control\t1000\tList1\tfocused\n"},
      {"the list disabled", {IDC_TEST_LIST}, "control\t1002\t\tfocused\n"},
      {"the list and the edit box disabled", {IDC_TEST_LIST, IDC_TEST_NAME}, "control\t1003\tはい\tfocused\n"},
  };
  for (const Case& c : cases) {
    INT_PTR result = 0;
    CTestDialog dialog;
    dialog.onInit = [&](CTestDialog& d) {
      for (int id : c.disabled) d.GetDlgItem(id)->EnableWindow(FALSE);
    };
    std::string printed = RunScript(dialog, "dump\n", result);
    EXPECT_NE(printed.find(c.focused), std::string::npos) << c.what << "\n" << printed;
  }
}

}  // namespace
