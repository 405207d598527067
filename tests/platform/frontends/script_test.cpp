// The script front end: every action, the dump format, message and end
// lines, and each error.
#include "DialogFixture.h"

namespace {

using Log = std::vector<std::string>;

// The fixture's dialog_ outlives the script, so a test can read its log and name after Run
// returns. Tests that loop over cases build a new CTestDialog each time instead, because text,
// selection and log would otherwise carry over from one case to the next.
class ScriptTest : public DialogTest {
 protected:
  // A dialog with three rows; OK shows a message box first.
  std::string Run(const std::string& script, INT_PTR& result) {
    // This replaces whatever onInit held, so a test that needs its own set-up must call RunScript
    // directly, as the message box test does.
    dialog_.onInit = [](CTestDialog& d) {
      d.list.InsertItem(0, L"サイト名");
      d.list.SetItemText(0, 1, L"a\tb\\c");
      d.list.InsertItem(1, L"URL");
      d.list.InsertItem(2, L"コメント");
    };
    return RunScript(dialog_, script, result);
  }

  CTestDialog dialog_;
};

TEST_F(ScriptTest, DumpShowsCaptionRowsAndControls) {
  INT_PTR result = 0;
  std::string printed = Run("select 1\nclick 1003\ndump\n", result);
  // Fields are separated by tabs and the states come last, joined by commas. Row 1 has an empty
  // second column, hence the two tabs before "selected". A control without a state still ends in a
  // tab, and the number after "end" is the dialog's result.
  EXPECT_EQ(printed,
            "dialog\tテスト ダイアログ\n"
            "row\t0\tサイト名\ta\\tb\\\\c\n"
            "row\t1\tURL\t\tselected\n"
            "row\t2\tコメント\t\n"
            "control\t1000\tList1\t\n"
            "control\t1001\t名前:\t\n"
            "control\t1002\t\t\n"
            "control\t1003\tはい\tchecked,focused\n"
            "control\t1004\tいいえ\t\n"
            "control\t1005\t隠れ\thidden\n"
            "control\t1006\t無効\tdisabled\n"
            "control\t1\tOK\t\n"
            "control\t2\tキャンセル\t\n"
            "control\t-1\t注意： 二つ目のグループ\t\n"
            "end\t2\n");
  EXPECT_EQ(result, IDCANCEL);  // the script ran out: the close box
  EXPECT_FALSE(standin::ScriptFailed());
}

TEST_F(ScriptTest, DumpSaysWhichControlHasTheFocusTheListIncluded) {
  INT_PTR result = 0;
  std::string printed = Run("dump\nkey Tab\ndump\n", result);
  // Searching from position 1 skips the "dialog" that opens the first dump, so this finds where
  // the second dump starts and the output can be split there.
  size_t second = printed.find("dialog", 1);
  EXPECT_NE(printed.substr(0, second).find("control\t1000\tList1\tfocused\n"), std::string::npos) << printed;
  EXPECT_NE(printed.substr(second).find("control\t1000\tList1\t\n"), std::string::npos) << printed;
  // Tab passes over the label 1001 and lands on the edit box 1002.
  EXPECT_NE(printed.substr(second).find("control\t1002\t\tfocused\n"), std::string::npos) << printed;
}

TEST_F(ScriptTest, LinesOfSpacesAreBlankAndNumbersMayEndInSpaces) {
  INT_PTR result = 0;
  std::string printed = Run("   \nselect 1  \n \nclick 1 \n", result);
  EXPECT_EQ(result, IDOK);
  // The single entry shows that "select 1  " reached row 1 in spite of its trailing spaces, and
  // that the lines of spaces did nothing.
  EXPECT_EQ(dialog_.log, (Log{"LVN_ITEMCHANGED 1 changed=8 0->3"}));
  EXPECT_FALSE(standin::ScriptFailed());
}

TEST_F(ScriptTest, EditingKeysMoveTheCaretSelectAndErase) {
  // In the first case the caret goes back to between b and c, Delete takes c, Right passes d and
  // Backspace takes it, leaving "ab". In the last, Shift-Right selects "a", Shift-End stretches
  // the selection to "abcd", Shift-Left shrinks it to "abc", and Delete leaves "d".
  const std::pair<std::string, const wchar_t*> cases[] = {
      {"type abcd\nkey Left\nkey Left\nkey Delete\nkey Right\nkey Backspace\n", L"ab"},
      {"type abcd\nkey Shift-Left\nkey Shift-Left\nkey Delete\n", L"ab"},
      {"type abcd\nkey Shift-Home\nkey Backspace\n", L""},
      {"type abcd\nkey Home\nkey Shift-Right\nkey Shift-End\nkey Shift-Left\nkey Delete\n", L"d"},
  };
  for (const auto& [script, text] : cases) {
    CTestDialog dialog;
    INT_PTR result = 0;
    // The added click on OK ends the dialog with IDOK, after which name holds the edited text.
    RunScript(dialog, script + "click 1\n", result);
    EXPECT_EQ(result, IDOK) << script;
    EXPECT_EQ(dialog.name, CString(text)) << script;
  }
}

TEST_F(ScriptTest, PageKeysMoveTheListSelection) {
  INT_PTR result = 0;
  // Down selects row 0, PageDown goes on to the last row, 2, and PageUp returns to row 0. A dump
  // after each page key records the selection at that point.
  std::string printed = Run("key Down\nkey PageDown\ndump\nkey PageUp\ndump\n", result);
  size_t second = printed.find("dialog", 1);
  EXPECT_NE(printed.substr(0, second).find("row\t2\tコメント\t\tselected"), std::string::npos) << printed;
  EXPECT_NE(printed.substr(second).find("row\t0\tサイト名\ta\\tb\\\\c\tselected"), std::string::npos) << printed;
}

TEST_F(ScriptTest, TypeReplacesTheTextOneCharacterAtATime) {
  INT_PTR result = 0;
  Run("type old\n# a comment, then a blank line\n\ntype 日本\\t\\\\x\\n\ntype\nclick 1\n", result);
  EXPECT_EQ(result, IDOK);
  // No empty text is logged between "old" and "日": the first new character replaces the old text
  // in one change. Each escape counts as one character, so the second type gives six entries. A
  // type without an argument clears the box with a single change.
  EXPECT_EQ(dialog_.log,
            (Log{"EN_CHANGE o", "EN_CHANGE ol", "EN_CHANGE old", "EN_CHANGE 日", "EN_CHANGE 日本", "EN_CHANGE 日本\t",
                 "EN_CHANGE 日本\t\\", "EN_CHANGE 日本\t\\x", "EN_CHANGE 日本\t\\x\n", "EN_CHANGE "}));
}

TEST_F(ScriptTest, SelectClicksARowOrBesideTheRows) {
  INT_PTR result = 0;
  std::string printed = Run("select 0\nselect 2\nselect -1\ndump\nclick 2\n", result);
  // The row that loses the selection is reported before the row that gains it. The click beside
  // the rows takes row 2 from 3 to 1, not to 0, and that is enough for the dump to show no row as
  // selected.
  EXPECT_EQ(dialog_.log, (Log{"LVN_ITEMCHANGED 0 changed=8 0->3", "LVN_ITEMCHANGED 0 changed=8 3->0",
                              "LVN_ITEMCHANGED 2 changed=8 0->3", "LVN_ITEMCHANGED 2 changed=8 3->1"}));
  EXPECT_EQ(printed.find("selected"), std::string::npos);
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(ScriptTest, ClicksOnHiddenOrDisabledControlsAreIgnored) {
  INT_PTR result = 0;
  std::string printed = Run("click 1005\nclick 1006\nclick 1\n", result);
  EXPECT_EQ(result, IDOK);
  // Ignored clicks print nothing and do not count as errors: the script goes on to its next line,
  // and OK still closes the dialog.
  EXPECT_EQ(printed, "end\t1\n");
}

TEST_F(ScriptTest, KeysMoveTheFocusAndPressButtons) {
  INT_PTR result = 0;
  // Focus starts on the list; Down selects its first row, Tab goes to the
  // edit box, then the radio buttons, whose Space checks them.
  std::string printed =
      Run("key Down\nkey Down\nkey Tab\nkey Tab\nkey Space\nkey Down\ndump\nkey Shift-Tab\n"
          "key Shift-Tab\nkey Backspace\nkey Escape\n",
          result);
  EXPECT_EQ(result, IDCANCEL);
  // Down on the checked "yes" button moves to "no" and checks it without a Space, hence the second
  // BN_CLICKED. The two Shift-Tabs then lead back through the edit box to the list, so Backspace
  // reaches the list and logs no EN_CHANGE.
  EXPECT_EQ(dialog_.log, (Log{"LVN_ITEMCHANGED 0 changed=8 0->3", "LVN_ITEMCHANGED 0 changed=8 3->0",
                              "LVN_ITEMCHANGED 1 changed=8 0->3", "BN_CLICKED yes", "BN_CLICKED no"}));
  EXPECT_NE(printed.find("control\t1004\tいいえ\tchecked,focused\n"), std::string::npos) << printed;
  // The last six characters are exactly "end", a tab, the digit and the line feed.
  EXPECT_EQ(printed.substr(printed.size() - 6), "end\t2\n");
}

TEST_F(ScriptTest, EnterPressesTheDefaultButton) {
  INT_PTR result = 0;
  Run("type name\nkey Enter\n", result);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog_.name, CString(L"name"));
}

// The arrow keys go from push button to push button, round the end and
// past the hidden and the disabled ones, as in dialog(1).
TEST_F(ScriptTest, ArrowKeysMoveBetweenThePushButtons) {
  // Only OK and Cancel can be reached, so from OK one step either way lands on Cancel and two
  // steps end on OK again. Enter then presses the button that has the focus.
  const std::pair<std::string, int> cases[] = {
      {"key Right\n", IDCANCEL}, {"key Down\n", IDCANCEL},   {"key Right\nkey Right\n", IDOK},
      {"key Left\n", IDCANCEL},  {"key Up\nkey Up\n", IDOK}, {"key Right\nkey Left\n", IDOK},
  };
  for (const auto& [keys, pressed] : cases) {
    CTestDialog dialog;
    INT_PTR result = 0;
    // List, edit box, the two radio buttons, OK; then the arrows, then Enter.
    RunScript(dialog, "key Tab\nkey Tab\nkey Tab\nkey Tab\n" + keys + "key Enter\n", result);
    EXPECT_EQ(result, pressed) << keys;
  }
}

TEST_F(ScriptTest, EnterOnAFocusedCancelCancels) {
  INT_PTR result = 0;
  // List, edit box, the two radio buttons, OK, Cancel.
  Run("key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Enter\n", result);
  EXPECT_EQ(result, IDCANCEL);
  // A script that fails also ends in IDCANCEL, so the result alone would not show that Enter
  // pressed the button.
  EXPECT_FALSE(standin::ScriptFailed());
}

TEST_F(ScriptTest, AMessageBoxPrintsItsTextAndClosesAtOnce) {
  dialog_.onInit = [](CTestDialog& d) {
    // The box opens while the dialog is being set up and uses up no script line: "click 1" is
    // still there to close the dialog. The line feed in the text is printed as \n, so a message
    // stays on one output line.
    AfxMessageBox(L"「URL」が入力されていません。\n二行目", MB_OK, 0);
    d.log.push_back("after the box");
  };
  INT_PTR result = 0;
  std::string printed = RunScript(dialog_, "click 1\n", result);
  EXPECT_EQ(printed, "message\t「URL」が入力されていません。\\n二行目\nend\t1\n");
  EXPECT_EQ(dialog_.log, (Log{"after the box"}));
}

TEST_F(ScriptTest, ALineThatCannotBeCarriedOutCancelsTheDialog) {
  using namespace std::string_literals;
  struct Case {
    std::string script;
    std::string error;
  };
  const Case cases[] = {
      {"dump\nfrobnicate 3\n", "script: line 2: unknown action frobnicate 3\n"},
      {"select 3\n", "script: line 1: row 3 out of range\n"},
      {"select -2\n", "script: line 1: row -2 out of range\n"},
      {"select one\n", "script: line 1: select needs a row number, not \"one\"\n"},
      {"\n# c\nclick 4242\n", "script: line 3: unknown control 4242\n"},
      {"click OK\n", "script: line 1: unknown control OK\n"},
      {"click 65537\n", "script: line 1: unknown control 65537\n"},
      {"key F1\n", "script: line 1: unknown key F1\n"},
      {"dump now\n", "script: line 1: unknown action dump now\n"},
      // A NUL is part of its line: no action's name or argument holds one,
      // and an edit box's text cannot.
      {"\0frob\n"s, "script: line 1: unknown action \\x00frob\n"},
      {"dump\0\n"s, "script: line 1: unknown action dump\\x00\n"},
      {"select 0\0junk\n"s, "script: line 1: select needs a row number, not \"0\\x00junk\"\n"},
      {"click 1\0\n"s, "script: line 1: unknown control 1\\x00\n"},
      {"key Tab\0\n"s, "script: line 1: unknown key Tab\\x00\n"},
      {"type ab\0cd\n"s, "script: line 1: a NUL character cannot be typed\n"},
      // Nor a byte that is not UTF-8 (Shift_JIS here): it would be typed as U+FFFD.
      {"type \x93\xfa\x96\x7b\n", "script: line 1: the line is not UTF-8\n"},
      {"dump\nselect 0\xff\n", "script: line 2: the line is not UTF-8\n"},
  };
  for (const Case& c : cases) {
    CTestDialog dialog;
    INT_PTR result = 0;
    testing::internal::CaptureStderr();
    // The added "click 1" would give IDOK if the script went on after the bad line. IDCANCEL shows
    // that the remaining lines are not run.
    std::string printed = RunScript(dialog, c.script + "click 1\n", result);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
    EXPECT_EQ(result, IDCANCEL) << c.script;
    EXPECT_TRUE(standin::ScriptFailed());
    EXPECT_EQ(printed.substr(printed.size() - 6), "end\t2\n");
  }
}

}  // namespace
