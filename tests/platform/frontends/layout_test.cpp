// The terminal layout over screen sizes from 30 x 8 to 200 x 60, for the
// test dialog and the plug-in's own: the frame stays whole on the screen,
// nothing is painted outside it, controls do not overlap, and what cannot
// be shown is marked.
#include <clocale>
#include <functional>

#include <frontends/layout.h>
#include <user32/controls.h>

#include "DialogFixture.h"

namespace {

using standin::Canvas;
using standin::DialogLayout;
using standin::Rect;

constexpr UINT pluginDialog = 11800;
constexpr int pluginList = 24016, pluginHelp = ID_HELP, pluginCancel = IDCANCEL;

// A dialog of a template that runs a check once its windows exist.
class CProbe : public CDialog {
 public:
  CProbe(UINT templateId, std::function<void(CProbe&)> check) : CDialog(templateId), check_(std::move(check)) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    check_(*this);
    EndDialog(IDCANCEL);
    return TRUE;
  }

 private:
  std::function<void(CProbe&)> check_;
};

class LayoutTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    std::setlocale(LC_CTYPE, "C.UTF-8");  // East Asian characters take two columns
    plugin_ = LoadLibraryW(standin::DecodeUtf8(PLUGIN_PATH).c_str());
    ASSERT_NE(plugin_, nullptr) << standin::LastLoadError();
  }
  void TearDown() override {
    if (plugin_ != nullptr) FreeLibrary(plugin_);
    std::setlocale(LC_CTYPE, "C");
    DialogTest::TearDown();
  }

  // The plug-in's dialog with rows of labels, the first long, and a check.
  static void WithPluginDialog(int rows, const std::function<void(CProbe&)>& check) {
    CProbe probe(pluginDialog, [&](CProbe& dialog) {
      CListCtrl list;
      list.SubclassDlgItem(pluginList, &dialog);
      list.InsertColumn(0, L"設定項目", LVCFMT_LEFT, 150);
      list.InsertColumn(1, L"設定値", LVCFMT_LEFT, 300);
      for (int row = 0; row < rows; ++row) {
        list.InsertItem(row, row == 0 ? CString(L"検索キーワード（空白区切り）") : CString(L"項目"));
        list.SetItemText(row, 1, L"値");
      }
      list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      check(dialog);
      list.Detach();
    });
    probe.DoModal();
  }

  HMODULE plugin_ = nullptr;
};

struct Painted {
  DialogLayout layout;
  Canvas canvas;
};

// As the terminal does it: the controls learn their room, then paint.
Painted Paint(HWND dialog, int rows, int columns) {
  Painted painted{standin::ArrangeDialog(dialog, rows, columns), Canvas(rows, columns)};
  standin::ShowLayout(painted.layout);
  standin::PaintDialog(dialog, painted.layout, painted.canvas);
  return painted;
}

std::string Line(const Canvas& canvas, int row) {
  CString text;
  for (int column = 0; column < canvas.Columns(); ++column)
    if (!canvas.At(row, column).continuation) text += canvas.At(row, column).ch;
  return standin::EncodeUtf8(text.GetString());
}

void ExpectSound(HWND dialog, int rows, int columns) {
  SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
  Painted painted = Paint(dialog, rows, columns);
  const Rect& frame = painted.layout.frame;
  const Canvas& canvas = painted.canvas;
  int screenRows = rows - (painted.layout.cut ? 1 : 0);
  ASSERT_GE(frame.row, 0);
  ASSERT_GE(frame.column, 0);
  ASSERT_LE(frame.Bottom(), screenRows);
  ASSERT_LE(frame.Right(), columns);
  ASSERT_GE(frame.rows, 3);

  // The border, whole: corners, sides, and the bottom line.
  int bottom = frame.Bottom() - 1, right = frame.Right() - 1;
  EXPECT_EQ(canvas.At(frame.row, frame.column).ch, L'┌');
  EXPECT_EQ(canvas.At(frame.row, right).ch, L'┐');
  EXPECT_EQ(canvas.At(bottom, frame.column).ch, L'└');
  EXPECT_EQ(canvas.At(bottom, right).ch, L'┘');
  for (int row = frame.row + 1; row < bottom; ++row) {
    EXPECT_EQ(canvas.At(row, frame.column).ch, L'│') << "row " << row;
    EXPECT_EQ(canvas.At(row, right).ch, L'│') << "row " << row;
  }
  for (int column = frame.column + 1; column < right; ++column) EXPECT_EQ(canvas.At(bottom, column).ch, L'─');

  // Nothing outside the frame but the hint.
  for (int row = 0; row < screenRows; ++row)
    for (int column = 0; column < columns; ++column)
      EXPECT_TRUE(frame.Contains(row, column) || canvas.At(row, column).ch == L' ') << row << "," << column;
  EXPECT_TRUE(!painted.layout.cut || Line(canvas, rows - 1).find("too small") != std::string::npos);

  // Controls apart, each within the frame's inside as far as it is shown.
  std::vector<Rect> shown;
  for (const standin::ControlPlace& place : painted.layout.controls) {
    Rect area = place.area.Intersect(painted.layout.interior);
    if (!place.control->visible || area.Empty()) continue;
    for (const Rect& other : shown) EXPECT_TRUE(area.Intersect(other).Empty()) << "control " << place.control->id;
    shown.push_back(area);
  }
}

TEST_F(LayoutTest, EverySizeKeepsTheFrameWholeAndTheControlsInsideAndApart) {
  // Rows, columns: odd ones just below and above the two dialogs' own (17, 52 and 30, 74) too.
  const int sizes[][2] = {{8, 30},   {8, 80},   {12, 40}, {16, 60}, {20, 60}, {24, 80}, {24, 52}, {30, 100}, {40, 100},
                          {60, 200}, {10, 200}, {60, 30}, {9, 31},  {23, 79}, {16, 51}, {18, 53}, {29, 73},  {31, 75}};
  CTestDialog dialog;
  dialog.onInit = [&](CTestDialog& d) {
    d.list.InsertItem(0, L"日本語の長い項目名です");
    d.list.SetItemText(0, 1, L"値");
    for (const auto& size : sizes) ExpectSound(d.m_hWnd, size[0], size[1]);
    d.EndDialog(IDCANCEL);
  };
  dialog.DoModal();
  WithPluginDialog(12, [&](CProbe& probe) {
    for (const auto& size : sizes) ExpectSound(probe.m_hWnd, size[0], size[1]);
  });
}

TEST_F(LayoutTest, WhatCannotBeShownCannotHaveTheFocusAndTheHintSaysSo) {
  WithPluginDialog(3, [](CProbe& probe) {
    Painted narrow = Paint(probe.m_hWnd, 20, 60);
    EXPECT_TRUE(narrow.layout.cut);
    EXPECT_FALSE(standin::CanFocus(probe.GetDlgItem(pluginHelp)->m_hWnd));
    EXPECT_TRUE(standin::CanFocus(probe.GetDlgItem(pluginCancel)->m_hWnd));
    EXPECT_EQ(Line(narrow.canvas, 19).rfind(" terminal too small: the dialog needs 74 x 30 ", 0), 0u);
    // Too narrow for the sentence, the hint still gives the size.
    EXPECT_EQ(Line(Paint(probe.m_hWnd, 8, 30).canvas, 7).rfind(" too small: needs 74 x 30 ", 0), 0u);

    Painted wide = Paint(probe.m_hWnd, 24, 80);
    EXPECT_FALSE(wide.layout.cut);
    EXPECT_TRUE(standin::CanFocus(probe.GetDlgItem(pluginHelp)->m_hWnd));
  });
}

// Scaled to one row, the two-line note ends with an ellipsis; so does the
// last line a message box has room for.
TEST_F(LayoutTest, TextCutShortEndsWithAnEllipsis) {
  WithPluginDialog(3, [](CProbe& probe) {
    Painted painted = Paint(probe.m_hWnd, 12, 80);
    std::string note;
    for (int row = 0; row < 12; ++row)
      if (Line(painted.canvas, row).find("ご注意") != std::string::npos) note = Line(painted.canvas, row);
    EXPECT_NE(note.find("判断…"), std::string::npos) << note;
  });

  CString text;
  for (int word = 0; word < 40; ++word) text += L"word ";
  standin::MessageLayout message = standin::ArrangeMessage(text, 8, 40);
  ASSERT_EQ(message.lines.size(), 4u);
  EXPECT_EQ(standin::EncodeUtf8(message.lines.back().Right(1).GetString()), "…");
  EXPECT_LE(message.frame.Bottom(), 8);
}

TEST_F(LayoutTest, TheListSaysWhichRowsItShowsAndEndsCutLabelsWithAnEllipsis) {
  WithPluginDialog(12, [](CProbe& probe) {
    HWND list = probe.GetDlgItem(pluginList)->m_hWnd;
    Painted painted = Paint(probe.m_hWnd, 24, 80);
    std::string heading = Line(painted.canvas, 1);
    EXPECT_NE(heading.find(" 1-10/12 "), std::string::npos) << heading;
    EXPECT_NE(Line(painted.canvas, 2).find("検索キーワード（空白…"), std::string::npos) << Line(painted.canvas, 2);
    EXPECT_EQ(standin::RowsPerPage(list), 10);

    // PageDown moves by the rows shown: from the first to the eleventh.
    probe.GetDlgItem(pluginList)->SetFocus();
    standin::PressKey(probe.m_hWnd, standin::Key::pageDown);
    EXPECT_EQ(list->items[10].state & LVIS_SELECTED, static_cast<UINT>(LVIS_SELECTED));
    painted = Paint(probe.m_hWnd, 24, 80);
    EXPECT_NE(Line(painted.canvas, 1).find(" 2-11/12 "), std::string::npos) << Line(painted.canvas, 1);
    standin::PressKey(probe.m_hWnd, standin::Key::pageUp);
    EXPECT_EQ(list->items[0].state & LVIS_SELECTED, static_cast<UINT>(LVIS_SELECTED));
  });
}

// Everything a window holds that painting could change.
std::string Model(const HWND__* window) {
  std::string state =
      std::to_string(window->id) + " " + standin::EncodeUtf8(window->text.GetString()) + " " +
      std::to_string(window->visible) + std::to_string(window->enabled) + std::to_string(window->checked) + " shown " +
      std::to_string(window->shownRows) + "x" + std::to_string(window->shownColumns) + " edit " +
      std::to_string(window->anchor) + "-" + std::to_string(window->caret) + "/" +
      std::to_string(window->firstVisible) + " top " + std::to_string(window->topRow) + " focus " +
      std::to_string(window->focus == nullptr ? 0 : window->focus->id) + " end " + std::to_string(window->ended) + "\n";
  for (const standin::ListItem& item : window->items)
    state += "  " + std::to_string(item.state) + " " + standin::EncodeUtf8(item.texts.back().GetString()) + "\n";
  for (const auto& child : window->children) state += Model(child.get());
  return state;
}

std::string Screen(const Canvas& canvas) {
  std::string screen;
  for (int row = 0; row < canvas.Rows(); ++row) {
    screen += Line(canvas, row) + "|";
    for (int column = 0; column < canvas.Columns(); ++column)
      screen += static_cast<char>('a' + canvas.At(row, column).style);
    screen += "\n";
  }
  return screen + "cursor " + std::to_string(canvas.CursorRow()) + "," + std::to_string(canvas.CursorColumn());
}

// Painting twice gives the same screen and leaves the model as it was, at
// every size, whichever control has the focus; the scrolling the screen
// needs is done when the layout tells the controls their room.
TEST_F(LayoutTest, PaintingOnlyReadsTheModel) {
  const int sizes[][2] = {{24, 80}, {20, 60}, {12, 40}, {8, 30}};
  const int focusIds[] = {pluginList, 24017, IDOK, pluginHelp};
  WithPluginDialog(30, [&](CProbe& probe) {
    HWND dialog = probe.m_hWnd;
    CWnd* edit = probe.GetDlgItem(24017);
    edit->SetWindowText(CString(L'あ', 60) + L"abcdefghijklmnopqrstuvwxyz");
    probe.GetDlgItem(pluginList)->SetFocus();
    standin::PressKey(dialog, standin::Key::end);  // the last row, out of the first page's view
    for (int id : focusIds)
      for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(size[1]) + " x " + std::to_string(size[0]));
        probe.GetDlgItem(id)->SetFocus();
        if (id == 24017) standin::PressKey(dialog, standin::Key::end);
        DialogLayout layout = standin::ArrangeDialog(dialog, size[0], size[1]);
        standin::ShowLayout(layout);
        std::string before = Model(dialog);
        Canvas first(size[0], size[1]), second(size[0], size[1]);
        standin::PaintDialog(dialog, layout, first);
        EXPECT_EQ(Model(dialog), before);
        standin::PaintDialog(dialog, layout, second);
        EXPECT_EQ(Model(dialog), before);
        EXPECT_EQ(Screen(first), Screen(second));
      }
    // The list shows its last row and the edit box its caret's end without
    // a paint having moved them.
    HWND list = probe.GetDlgItem(pluginList)->m_hWnd;
    DialogLayout layout = standin::ArrangeDialog(dialog, 24, 80);
    standin::ShowLayout(layout);
    EXPECT_EQ(list->topRow, 30 - standin::RowsPerPage(list));
    EXPECT_GT(edit->m_hWnd->firstVisible, 0);
  });
}

// The terminal's cursor sits on the focused control, where screen readers
// and braille displays look: a button's caption, the list's selected row,
// the edit box's caret, a radio button's mark. Enter presses the focused
// push button, so the default mark goes with it.
TEST_F(LayoutTest, TheCursorAndTheDefaultMarkShowTheFocus) {
  struct Case {
    int id;
    int row, column;  // the cursor, from the interior's corner
    const char* okLabel;
  };
  // The test dialog at 80 x 24: interior from row 4, column 15.
  const Case cases[] = {
      {IDC_TEST_LIST, 2, 1, "< OK >"},   // row 1 selected: under the heading and row 0
      {IDC_TEST_NAME, 7, 14, "< OK >"},  // after "ab"
      {IDC_TEST_YES, 9, 2, "< OK >"},    // in "( )"
      {IDOK, 12, 27, "< OK >"},          // on the O of "< OK >"
      {IDCANCEL, 12, 36, "[ OK ]"},      // on the キャ of "<キャンセル>"
  };
  for (const Case& c : cases) {
    CTestDialog dialog;
    dialog.onInit = [&](CTestDialog& d) {
      d.list.InsertItem(0, L"日本語");
      d.list.InsertItem(1, L"abcdef");
      d.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
      d.GetDlgItem(IDC_TEST_NAME)->SetWindowText(L"ab");
      d.GetDlgItem(c.id)->SetFocus();
      if (c.id == IDC_TEST_NAME) standin::PressKey(d.m_hWnd, standin::Key::end);
      Painted painted = Paint(d.m_hWnd, 24, 80);
      EXPECT_EQ(painted.canvas.CursorRow() - 4, c.row) << c.id;
      EXPECT_EQ(painted.canvas.CursorColumn() - 15, c.column) << c.id;
      EXPECT_NE(Line(painted.canvas, 16).find(c.okLabel), std::string::npos)
          << c.id << ": " << Line(painted.canvas, 16);
      d.EndDialog(IDCANCEL);
    };
    dialog.DoModal();
  }
}

// Over a dialog, a message box has the cursor on its OK's caption, not
// where the dialog's focus left it behind the box.
TEST_F(LayoutTest, AMessageBoxHasTheCursorOnItsOk) {
  const int sizes[][2] = {{24, 80}, {10, 40}, {8, 30}};
  CTestDialog dialog;
  dialog.onInit = [&](CTestDialog& d) {
    d.GetDlgItem(IDC_TEST_NAME)->SetFocus();
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::to_string(size[1]) + " x " + std::to_string(size[0]));
      Painted painted = Paint(d.m_hWnd, size[0], size[1]);
      ASSERT_TRUE(painted.canvas.HasCursor());
      standin::MessageLayout message =
          standin::ArrangeMessage(L"「サイトのURL」が入力されていません。", size[0], size[1]);
      standin::PaintMessage(message, painted.canvas);
      EXPECT_EQ(painted.canvas.CursorRow(), message.okButton.row);
      EXPECT_EQ(painted.canvas.CursorColumn(), message.okButton.column + 2);
      EXPECT_EQ(painted.canvas.At(message.okButton.row, painted.canvas.CursorColumn()).ch, L'O');
    }
    d.EndDialog(IDCANCEL);
  };
  dialog.DoModal();
}

// A terminal briefly too small for any control leaves the focus nowhere
// only while it lasts: the first control shown again takes it, as Tab from
// no focus would, and the cursor is back. A focus that a hidden control
// gave up stays given up when another control is shown again.
TEST_F(LayoutTest, TheFocusComesBackAfterATerminalTooSmallForAnyControl) {
  const int tiny[][2] = {{1, 1}, {3, 80}, {24, 3}};
  WithPluginDialog(3, [&](CProbe& probe) {
    HWND dialog = probe.m_hWnd;
    for (const auto& size : tiny) {
      SCOPED_TRACE(std::to_string(size[1]) + " x " + std::to_string(size[0]));
      probe.GetDlgItem(24017)->SetFocus();
      Paint(dialog, 24, 80);
      Paint(dialog, size[0], size[1]);
      EXPECT_EQ(dialog->focus, nullptr);
      Painted back = Paint(dialog, 24, 80);
      EXPECT_EQ(dialog->focus, probe.GetDlgItem(pluginList)->m_hWnd);
      EXPECT_EQ(back.canvas.CursorRow(), 2);  // the selected first row
    }

    probe.GetDlgItem(24017)->SetFocus();
    probe.GetDlgItem(24017)->ShowWindow(SW_HIDE);
    ASSERT_EQ(dialog->focus, nullptr);
    Paint(dialog, 20, 60);  // Help has no cell here
    Paint(dialog, 24, 80);  // and has one again
    EXPECT_EQ(dialog->focus, nullptr);
    Paint(dialog, 1, 1);  // nor does a terminal too small for any control bring it back
    Paint(dialog, 24, 80);
    EXPECT_EQ(dialog->focus, nullptr);
  });
}

// The list's selection looks otherwise without the focus, as Windows greys
// it; a disabled control looks disabled where the terminal cannot dim.
TEST_F(LayoutTest, SelectionWithoutFocusAndDisabledControlsLookApart) {
  CTestDialog dialog;
  dialog.onInit = [&](CTestDialog& d) {
    d.list.InsertItem(0, L"日本語");
    d.list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    d.list.SetFocus();
    Painted focused = Paint(d.m_hWnd, 24, 80);
    d.GetDlgItem(IDC_TEST_NAME)->SetFocus();
    Painted unfocused = Paint(d.m_hWnd, 24, 80);
    EXPECT_EQ(focused.canvas.At(5, 16).style, standin::reverse);
    EXPECT_NE(unfocused.canvas.At(5, 16).style & standin::underline, 0u);
    EXPECT_EQ(unfocused.canvas.At(5, 16).style & standin::reverse, 0u);

    // The disabled button: dim where the terminal has it, without its
    // brackets where it has not; the enabled ones keep theirs.
    Painted dimmed = Paint(d.m_hWnd, 24, 80);
    Canvas plain(24, 80);
    plain.SetShowsDim(false);
    standin::PaintDialog(d.m_hWnd, dimmed.layout, plain);
    EXPECT_NE(Line(dimmed.canvas, 16).find("[無効]"), std::string::npos) << Line(dimmed.canvas, 16);
    EXPECT_EQ(Line(plain, 16).find("[無効]"), std::string::npos) << Line(plain, 16);
    EXPECT_NE(Line(plain, 16).find(" 無効 "), std::string::npos) << Line(plain, 16);
    EXPECT_NE(Line(plain, 16).find("[キャンセル]"), std::string::npos) << Line(plain, 16);
    d.EndDialog(IDCANCEL);
  };
  dialog.DoModal();
}

// Two long choice captions cut to their width end with an ellipsis, so that
// they do not read the same.
TEST_F(LayoutTest, ChoiceCaptionsCutShortEndWithAnEllipsis) {
  CTestDialog dialog;
  dialog.onInit = [&](CTestDialog& d) {
    d.GetDlgItem(IDC_TEST_YES)->SetWindowText(L"とても長い選択肢その一");
    d.GetDlgItem(IDC_TEST_NO)->SetWindowText(L"とても長い選択肢その二");
    std::string line = Line(Paint(d.m_hWnd, 24, 80).canvas, 13);
    EXPECT_NE(line.find("( ) とても…   ( ) とても…"), std::string::npos) << line;
    d.EndDialog(IDCANCEL);
  };
  dialog.DoModal();
}

// The message box breaks lines as Japanese is read: never before 。, 、 or a
// closing bracket, and between words of Latin text at their spaces.
TEST_F(LayoutTest, MessageLinesBreakByTheLineBreakingRules) {
  const wchar_t* texts[] = {
      L"「サイトのURL」が入力されていません。",
      L"一覧の各行は、検索サイトへ送る値です。行を選び、一覧の下の入力欄に値を入力してください。",
      L"「連絡先メールアドレス」と「検索キーワード（空白区切り）」が入力されていません。",
  };
  for (const wchar_t* text : texts)
    for (int columns = 10; columns <= 44; ++columns) {
      standin::MessageLayout layout = standin::ArrangeMessage(text, 40, columns);
      CString joined;
      for (const CString& line : layout.lines) {
        ASSERT_FALSE(line.IsEmpty());
        EXPECT_EQ(CString(L"。、」）").Find(line[0]), -1)
            << standin::EncodeUtf8(text) << " at " << columns << ": " << standin::EncodeUtf8(line.GetString());
        EXPECT_LE(standin::CellWidth(line), columns - 4);
        joined += line;
      }
      EXPECT_EQ(joined, CString(text)) << columns;
    }
  standin::MessageLayout latin = standin::ArrangeMessage(L"Every row needs a value, and the URL row more", 20, 24);
  EXPECT_EQ(latin.lines, (std::vector<CString>{L"Every row needs a", L"value, and the URL", L"row more"}));
}

}  // namespace
