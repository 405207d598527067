// The settings dialog through scripted runs of searchreg-host with the real
// plug-in: rows, remembered values, editing and the commit.
#include "HostRun.h"

namespace {

// Runs the dialog from text scripts: a test writes site templates with AddSite, may seed values
// with Remember, passes commands to Run, and reads the output back with DumpRows, Control,
// Messages and Split. A dumped row is label, value and "selected" or empty; Control gives a
// control's text and flags. Control 1 is OK, 2 is Cancel, 24017 the edit box, 24022 and 24023 the
// two choice buttons, 24024 the selected row's prompt. The last output line is "end" with 1 after
// OK and 2 after a cancel. Templates and remembered values outlive a run, so later runs in the
// same test see them.
class SettingsDialog : public HostRun {};

// Eight fields make four rows: lang and secret are hidden, and B's url and title fall onto A's
// rows, which keep A's labels. Row names are compared with letter case, so Name and name stay
// apart, yet both are filled from the one remembered NAME.
TEST_F(SettingsDialog, OneRowPerVisibleNameTheFirstSiteDeciding) {
  AddSite("a.xml", Site("A", Param("url", "A-URL") + Param("title", "A-タイトル") +
                                 Param("lang", "言語", "hidden=\"yes\" default=\"ja\"") + Param("Name", "名前(大)")));
  AddSite("b.xml", Site("B", Param("url", "B-URL") + Param("name", "名前(小)") +
                                 Param("secret", "秘密", "hidden=\"true\" default=\"s\"") +
                                 Param("title", "B-タイトル", "type=\"radio\" select=\"x:1,y:2\"")));
  Remember({{"NAME", "覚えた名前"}});
  ProgramResult run = Run("dump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // B's title is the last visible field: its name's row is the start row.
  EXPECT_EQ(DumpRows(run.out), (Rows{{"A-URL", "http://", ""},
                                     {"A-タイトル", "", "selected"},
                                     {"名前(大)", "覚えた名前", ""},
                                     {"名前(小)", "覚えた名前", ""}}));
  // The title row is A's text field: no choice buttons for it.
  ProgramResult again = Run("select 1\ndump\n");
  // Row 1 would show choice buttons if B's later radio definition of title had replaced A's.
  // Hidden buttons and an edit box without flags show that the type, like the label, comes from
  // the first site.
  EXPECT_EQ(Control(again.out, 24022).second, "hidden");
  EXPECT_EQ(Control(again.out, 24017).second, "");
}

// The lookup has to fold case beyond ASCII: folding only A to Z would match neither ä with Ä nor
// the accented ί with Ί, and both rows would come up empty.
TEST_F(SettingsDialog, ARememberedValueFillsNamesDifferingInTheCaseOfAnyLetter) {
  AddSite("a.xml", Site("A", Param("ärger", "Ärger") + Param("σοφία", "Sophia")));
  Remember({{"ÄRGER", "gemerkt"}, {"ΣΟΦΊΑ", "weise"}});
  ProgramResult run = Run("dump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(DumpRows(run.out), (Rows{{"Ärger", "gemerkt", ""}, {"Sophia", "weise", "selected"}}));
}

TEST_F(SettingsDialog, ScriptOutputEscapesEveryControlCharacter) {
  // The character references put a real carriage return, DEL, U+0085 and tab into the label, next
  // to a plain backslash.
  AddSite("a.xml", Site("A", Param("url", "a&#13;b&#x7f;c&#x85;d\\e&#9;f") + Param("title", "T")));
  // The script itself decodes \n, so the row holds a line break, which the dump escapes again. Had
  // the backslash been taken literally, it would come out doubled, as the one in the label does.
  ProgramResult run = Run("select 1\ntype x\\ny\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(DumpRows(run.out), (Rows{{"a\\rb\\x7fc\\x85d\\\\e\\tf", "http://", ""}, {"T", "x\\ny", "selected"}}));
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
}

TEST_F(SettingsDialog, NoVisibleFieldGivesAnEmptyListAndOnlyCancel) {
  AddSite("a.xml", Site("A", Param("h", "隠し", "hidden=\"yes\"")));
  AddSite("b.xml", Site("B", ""));
  // The script presses OK but never cancels. Ending with 2 shows that the press did nothing and
  // that running out of commands counts as a cancel.
  ProgramResult run = Run("dump\nclick 1\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(DumpRows(run.out).empty());
  EXPECT_EQ(Control(run.out, 1).second, "disabled");
  EXPECT_EQ(Control(run.out, 24022).second, "hidden");
  EXPECT_EQ(Control(run.out, 24023).second, "hidden");
  EXPECT_EQ(Control(run.out, 24017), std::make_pair(std::string(), std::string()));
  EXPECT_EQ(Control(run.out, 24024).first, "");
  EXPECT_EQ(Split(run.out).back(), (std::vector<std::string>{"end", "2"}));
}

TEST_F(SettingsDialog, PrefillRememberedThenDefaultsThenHttp) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> remembered;
    std::vector<std::string> options;
    std::vector<std::string> values;  // rows url, comment, other
  };
  const Case cases[] = {
      {"nothing", {}, {}, {"http://", "", ""}},
      {"defaults",
       {},
       {"--url", "https://d.example.org/", "--comment", "既定"},
       {"https://d.example.org/", "既定", ""}},
      {"remembered wins",
       {{"url", "https://r.example.org/"}, {"comment", "覚えた"}, {"other", "o"}},
       {"--url", "https://d.example.org/", "--comment", "既定"},
       {"https://r.example.org/", "覚えた", "o"}},
      {"remembered empty is nothing",
       {{"url", ""}, {"comment", ""}},
       {"--url", "https://d.example.org/", "--comment", "既定"},
       {"https://d.example.org/", "既定", ""}},
      {"alternate url", {}, {"--alternate-url", "https://alt.example.org/"}, {"https://alt.example.org/", "", ""}},
      {"no site object", {}, {"--no-site", "--url", "https://d.example.org/"}, {"http://", "", ""}},
  };
  for (const char* urlName : {"url", "URL", "Url"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(urlName) + ": " + c.what);
      // A remembered value beats the defaults, and Remember is skipped for cases without one, so a
      // registry left from the previous case would change the result.
      std::filesystem::remove_all(folder_ / "templates");
      std::filesystem::remove(registry_);
      // The comment field switches to capitals along with the URL and Url rounds, so its default
      // is checked in both spellings too.
      const char* commentName = std::string(urlName) == "url" ? "comment" : "COMMENT";
      AddSite("a.xml", Site("A", Param(urlName, "URL") + Param(commentName, "コメント") + Param("other", "その他")));
      std::map<std::string, std::string> remembered;
      // The cases use lower-case keys; they are renamed here to the spelling of this round's
      // fields, while "other" keeps its name.
      for (const auto& [name, value] : c.remembered)
        remembered[name == "url" ? urlName : name == "comment" ? commentName : name] = value;
      if (!remembered.empty()) Remember(remembered);
      ProgramResult run = Run("dump\n", c.options);
      Rows rows = DumpRows(run.out);
      ASSERT_EQ(rows.size(), 3u) << run.out << run.err;
      EXPECT_EQ((std::vector<std::string>{rows[0][1], rows[1][1], rows[2][1]}), c.values);
    }
  }
}

// The selection follows the last visible field even if that field adds no row. In the second case
// the third site's url lands on row 0, so row 0 is selected, and the prompt is the first site's
// "URL", not "URL2".
TEST_F(SettingsDialog, TheStartRowIsTheLastVisibleFieldsRow) {
  struct Case {
    const char* what;
    std::vector<std::string> sites;
    size_t selected;
    const char* prompt;
  };
  const Case cases[] = {
      {"a later site's field", {Param("url", "URL") + Param("title", "題"), Param("comment", "紹介")}, 2, "紹介"},
      {"a name that has row 0",
       {Param("url", "URL") + Param("title", "題"), Param("x", "X"), Param("url", "URL2")},
       0,
       "URL"},
      {"a hidden field changes nothing",
       {Param("url", "URL") + Param("title", "題") + Param("h", "H", "hidden=\"yes\"")},
       1,
       "題"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second case writes 0.xml to 2.xml and the third only 0.xml; without the removal the old
    // sites would add rows and move the start row.
    std::filesystem::remove_all(folder_ / "templates");
    for (size_t i = 0; i < c.sites.size(); ++i) AddSite(std::to_string(i) + ".xml", Site("S", c.sites[i]));
    ProgramResult run = Run("dump\n");
    Rows rows = DumpRows(run.out);
    for (size_t row = 0; row < rows.size(); ++row) EXPECT_EQ(rows[row][2], row == c.selected ? "selected" : "");
    EXPECT_EQ(Control(run.out, 24024).first, c.prompt);
  }
}

// Gives each test the same five rows, which the scripts address by number: 0 url, 1 title, 2 kind,
// 3 same, 4 blank. The start row is 4, the last field, so scripts select a row before they edit.
// Changing the order of the fields breaks those numbers.
class Editing : public SettingsDialog {
 protected:
  void SetUp() override {
    // A choice is written as label:value and the row stores the label. The capital in "Radio"
    // checks that the type is matched without regard to case; same has two equal labels and blank
    // two empty ones.
    AddSite("a.xml", Site("A", Param("url", "URL") + Param("title", "題名") +
                                   Param("kind", "種類", "type=\"Radio\" select=\"個人:p,法人:c\"") +
                                   Param("same", "同じ", "type=\"radio\" select=\"同:1,同:2\"") +
                                   Param("blank", "空", "type=\"radio\" select=\":1,:2\"")));
  }
};

// Typing replaces the whole text, so the second dump shows 題名です and not 題題名です. The row changes at
// once, without leaving it, but the run ends without OK and so nothing is remembered.
TEST_F(Editing, TypingWritesTheSelectedRowAndNeverTheRegistry) {
  ProgramResult run = Run("select 1\ntype 題\ndump\ntype 題名です\ndump\n");
  EXPECT_EQ(DumpRows(run.out, 0)[1], (std::vector<std::string>{"題名", "題", "selected"}));
  EXPECT_EQ(DumpRows(run.out, 1)[1], (std::vector<std::string>{"題名", "題名です", "selected"}));
  EXPECT_TRUE(Remembered().empty());
}

TEST_F(Editing, MovingBetweenATextRowAndATwoChoiceRowKeepsBoth) {
  // Loading row 2 empties the edit box, and that must not be written back to row 1 as if it were
  // typed, or 題 would be lost. The last dump, which Control reads, is taken after row 2 has been
  // loaded again.
  ProgramResult run = Run("select 1\ntype 題\nselect 2\ndump\nclick 24023\nselect 1\ndump\nselect 2\ndump\n");
  // On the two-choice row: its labels on the buttons, the edit box disabled and empty.
  EXPECT_EQ(Control(run.out, 24022), std::make_pair(std::string("個人"), std::string()));
  EXPECT_EQ(DumpRows(run.out, 1)[1][1], "題");
  EXPECT_EQ(DumpRows(run.out, 1)[2][1], "法人");
  Rows last = DumpRows(run.out, 2);
  EXPECT_EQ(last[1][1], "題");
  EXPECT_EQ(last[2][1], "法人");
  EXPECT_EQ(Control(run.out, 24023).second, "checked");
  EXPECT_EQ(Control(run.out, 24017).second, "disabled");
  EXPECT_EQ(Control(run.out, 24024).first, "種類");
}

// Typed text needs a selected row, so 迷子 goes nowhere and row 1 stays empty. The buttons write to
// the row loaded last instead, so after "select -1" the click still sets row 2 to 個人.
TEST_F(Editing, WithNoRowSelectedTypingChangesNothingButChoicesStill) {
  ProgramResult run = Run("select 1\nselect -1\ntype 迷子\ndump\nselect 2\nselect -1\nclick 24022\ndump\n");
  Rows typed = DumpRows(run.out, 0);
  for (const auto& row : typed) EXPECT_EQ(row[2], "");
  EXPECT_EQ(typed[1][1], "");
  EXPECT_EQ(DumpRows(run.out, 1)[2][1], "個人");  // the row loaded last
}

// A click stores the button's label, and loading a row works out the checked button from the
// stored text. That is why the equal labels come back with the first button checked although the
// second was clicked, and why an empty label, once reloaded, reads as nothing chosen. The reload
// also drops the focus the click gave.
TEST_F(Editing, ChoiceButtonsShowTheRowsChoice) {
  struct Case {
    const char* what;
    std::string script;
    size_t row;
    std::string value;
    std::string first, second;  // flags of the two buttons
  };
  const Case cases[] = {
      {"nothing chosen yet: neither checked", "select 2\n", 2, "", "", ""},
      {"first", "select 2\nclick 24022\n", 2, "個人", "checked,focused", ""},
      {"second", "select 2\nclick 24023\n", 2, "法人", "", "checked,focused"},
      {"equal labels: always the first", "select 3\nclick 24023\nselect 2\nselect 3\n", 3, "同", "checked", ""},
      {"empty labels: a click empties the row", "select 4\nclick 24022\n", 4, "", "checked,focused", ""},
      {"empty labels: loaded again, nothing checked", "select 4\nclick 24022\nselect 0\nselect 4\n", 4, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramResult run = Run(c.script + "dump\n");
    EXPECT_EQ(DumpRows(run.out)[c.row][1], c.value);
    EXPECT_EQ(Control(run.out, 24022).second, c.first);
    EXPECT_EQ(Control(run.out, 24023).second, c.second);
  }
}

// Text that is neither empty nor the first label checks the second button. Showing the row does
// not alter it: it keeps 古い although the button reads 法人.
TEST_F(Editing, ARememberedLabelNoLongerOfferedShowsTheSecondChoice) {
  Remember({{"kind", "古い"}});
  ProgramResult run = Run("select 2\ndump\n");
  EXPECT_EQ(DumpRows(run.out)[2][1], "古い");
  EXPECT_EQ(Control(run.out, 24022).second, "");
  EXPECT_EQ(Control(run.out, 24023).second, "checked");
}

TEST_F(SettingsDialog, CommitValidatesEveryRowAndStopsAtTheFirstFailure) {
  struct Case {
    const char* what;
    std::string urlName;
    std::string script;
    std::vector<std::string> messages;
    std::string end;
  };
  const std::string fill = "select 1\ntype 題\nselect 2\ntype 紹介\n";
  const Case cases[] = {
      {"the URL row still holds http://", "url", fill + "click 1\n", {"「サイトのURL」が入力されていません。"}, "2"},
      {"http:// in any letter case",
       "url",
       "select 0\ntype HTTP://\n" + fill + "click 1\n",
       {"「サイトのURL」が入力されていません。"},
       "2"},
      {"the first empty row is reported",
       "url",
       "select 0\ntype https://e.example.org/\nclick 1\n",
       {"「題名」が入力されていません。"},
       "2"},
      {"a field named URL takes http://", "URL", fill + "click 1\n", {}, "1"},
      {"fixed and pressed again",
       "url",
       fill + "click 1\nselect 0\ntype https://e.example.org/\nclick 1\n",
       {"「サイトのURL」が入力されていません。"},
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder_ / "templates");
    std::filesystem::remove(registry_);
    AddSite("a.xml", Site("A", Param(c.urlName, "サイトのURL") + Param("title", "題名") + Param("comment", "紹介")));
    ProgramResult run = Run(c.script);
    EXPECT_EQ(Messages(run.out), c.messages);
    EXPECT_EQ(Split(run.out).back(), (std::vector<std::string>{"end", c.end}));
  }
}

// Each row is written as soon as it passes, with no rollback: the failure at row 2 leaves one and
// two remembered, while four and five, though filled, are not reached.
TEST_F(SettingsDialog, AFailedCommitKeepsTheRowsBeforeItAndTheNextWritesAll) {
  AddSite("a.xml", Site("A", Param("one", "一") + Param("two", "二") + Param("three", "三") + Param("four", "四") +
                                 Param("five", "五")));
  std::string fillAllButThree = "select 0\ntype 1\nselect 1\ntype 2\nselect 3\ntype 4\nselect 4\ntype 5\n";
  ProgramResult failed = Run(fillAllButThree + "click 1\n");
  EXPECT_EQ(Messages(failed.out), (std::vector<std::string>{"「三」が入力されていません。"}));
  EXPECT_EQ(Remembered(), (std::map<std::string, std::string>{{"one", "1"}, {"two", "2"}}));
  ProgramResult passed = Run(fillAllButThree + "click 1\nselect 2\ntype 3\nclick 1\n");
  EXPECT_EQ(Split(passed.out).back(), (std::vector<std::string>{"end", "1"}));
  EXPECT_EQ(Remembered(), (std::map<std::string, std::string>{
                              {"one", "1"}, {"two", "2"}, {"three", "3"}, {"four", "4"}, {"five", "5"}}));
}

TEST_F(SettingsDialog, OkRemembersEveryRowsTextAndCancelNothing) {
  AddSite("a.xml", Site("A", Param("url", "URL") + Param("kind", "種類", "type=\"radio\" select=\"個人:p,法人:c\"")));
  AddSite("b.xml", Site("B", Param("Kind", "種類2") + Param("note", "メモ")));
  // The last value covers XML special characters and a backslash. The script's doubled backslash
  // is decoded to a single one, which is what gets remembered; the dump below doubles it again.
  std::string fill =
      "select 0\ntype https://e.example.org/\nselect 1\nclick 24023\nselect 2\ntype k\nselect 3\n"
      "type \"<&>'\\\\\n";
  // Three ways to cancel: the button, Escape, and a script that just ends.
  for (const char* cancel : {"click 2\n", "key Escape\n", ""}) {
    ProgramResult run = Run(fill + cancel);
    EXPECT_EQ(Split(run.out).back(), (std::vector<std::string>{"end", "2"}));
    EXPECT_TRUE(Remembered().empty()) << cancel;
  }
  ProgramResult run = Run(fill + "click 1\n");
  EXPECT_EQ(Split(run.out).back(), (std::vector<std::string>{"end", "1"}));
  // kind and Kind are one registry value: the later row wrote it last.
  EXPECT_EQ(Remembered(), (std::map<std::string, std::string>{
                              {"url", "https://e.example.org/"}, {"kind", "k"}, {"note", "\"<&>'\\"}}));
  // Both rows look up the same registry value, so the two-choice row now holds k, which is neither
  // of its labels.
  ProgramResult next = Run("dump\n");
  EXPECT_EQ(DumpRows(next.out), (Rows{{"URL", "https://e.example.org/", ""},
                                      {"種類", "k", ""},
                                      {"種類2", "k", ""},
                                      {"メモ", "\"<&>'\\\\", "selected"}}));
}

// An untouched two-choice row holds empty text; its first choice is not taken as a default. In the
// second case title is empty too, but only 種類 is reported because its row comes first.
TEST_F(SettingsDialog, ATwoChoiceRowNeverClickedFailsOkAsAnEmptyTextRowDoes) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> messages;
    std::string end;
  };
  const std::string url = "select 0\ntype https://e.example.org/\n";
  const Case cases[] = {
      {"never clicked", url + "select 2\ntype 題\nclick 1\n", {"「種類」が入力されていません。"}, "2"},
      {"never selected either", url + "click 1\n", {"「種類」が入力されていません。"}, "2"},
      {"clicked", url + "select 1\nclick 24023\nselect 2\ntype 題\nclick 1\n", {}, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder_ / "templates");
    std::filesystem::remove(registry_);
    AddSite("a.xml", Site("A", Param("url", "URL") + Param("kind", "種類", "type=\"radio\" select=\"個人:p,法人:c\"") +
                                   Param("title", "題名")));
    ProgramResult run = Run(c.script);
    EXPECT_EQ(Messages(run.out), c.messages);
    EXPECT_EQ(Split(run.out).back(), (std::vector<std::string>{"end", c.end}));
  }
}

// With no row to send, OK is disabled: neither a click nor Enter reaches it,
// and the dialog ends only when it is cancelled.
TEST_F(SettingsDialog, NothingPressesADisabledOk) {
  AddSite("a.xml", Site("A", Param("h", "隠し", "hidden=\"yes\"")));
  // Enter is tried both from the initial focus and after Tab has moved it.
  for (const char* press : {"click 1\n", "key Enter\n", "key Tab\nkey Enter\n", "key Space\n"}) {
    SCOPED_TRACE(press);
    // The dump comes after the press, so its "dialog" line can only head the output if the dialog
    // is still open.
    ProgramResult run = Run(std::string(press) + "dump\n");
    EXPECT_EQ(run.status, 0) << run.err;
    Lines lines = Split(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], (std::vector<std::string>{"dialog", "検索サイト登録"})) << "the dialog ended at " << press;
    EXPECT_EQ(lines.back(), (std::vector<std::string>{"end", "2"}));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out/regist.htm"));
  }
}

// The dialog has no handler for Help: the command goes on to the host.
TEST_F(SettingsDialog, HelpGoesOnToTheHostWhichExplainsTheDialog) {
  AddSite("a.xml", Site("A", Param("url", "URL")));
  ProgramResult run = Run("click 57670\nclick 2\n");
  ASSERT_EQ(run.status, 0) << run.err;
  Lines lines = Split(run.out);
  // Without a dump, the output is just the help message and the end line; the click on Cancel is
  // still needed to close the dialog, which Help leaves open.
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_EQ(lines[0][0], "message");
  for (const char* subject : {"一覧の各行は", "OK を押すと", "キャンセルを押すと", "キー操作： Tab"})
    EXPECT_NE(lines[0][1].find(subject), std::string::npos) << subject;
  EXPECT_EQ(lines[1], (std::vector<std::string>{"end", "2"}));
}

TEST_F(SettingsDialog, AScriptErrorCancelsTheRunWithStatus2) {
  AddSite("a.xml", Site("A", Param("url", "URL")));
  ProgramResult run = Run("select 0\ntype https://e.example.org/\nselect 7\nclick 1\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "script: line 3: row 7 out of range\n");
  EXPECT_TRUE(Remembered().empty());
}

}  // namespace
