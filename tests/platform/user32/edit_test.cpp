// The edit box: its selection, what typing and the editing keys do to it,
// and the part of a long text it shows.
#include <clocale>
#include <functional>
#include <ostream>

#include <user32/canvas.h>
#include <user32/controls.h>

#include "DialogFixture.h"

namespace {

using standin::Key;

// Runs steps on the test dialog's edit box, which starts with the text,
// the list having the focus; returns the text and the selection.
struct Outcome {
  std::string text;
  int anchor, caret;
  bool operator==(const Outcome&) const = default;
  friend void PrintTo(const Outcome& o, std::ostream* out) {
    *out << '"' << o.text << "\" " << o.anchor << "-" << o.caret;
  }
};

class EditTest : public DialogTest {
 protected:
  Outcome Edit(const CString& start, const std::function<void(HWND dialog, HWND edit)>& steps) {
    Outcome outcome{};
    CTestDialog dialog;
    dialog.onInit = [&](CTestDialog& d) {
      HWND edit = d.GetDlgItem(IDC_TEST_NAME)->m_hWnd;
      d.GetDlgItem(IDC_TEST_NAME)->SetWindowText(start);
      d.GetDlgItem(IDC_TEST_LIST)->SetFocus();
      steps(d.m_hWnd, edit);
      outcome = {standin::EncodeUtf8(edit->text.GetString()), edit->anchor, edit->caret};
      d.EndDialog(IDCANCEL);
    };
    dialog.DoModal();
    return outcome;
  }
};

void Keys(HWND dialog, std::initializer_list<Key> keys) {
  for (Key key : keys) standin::PressKey(dialog, key);
}

void Type(HWND dialog, const wchar_t* text) {
  for (; *text != 0; ++text) standin::TypeCharacter(dialog, *text);
}

TEST_F(EditTest, TabSelectsTheWholeTextSoTypingReplacesIt) {
  Outcome outcome = Edit(L"http://", [](HWND dialog, HWND) {
    Keys(dialog, {Key::tab});
    Type(dialog, L"https://www.example.org/");
  });
  EXPECT_EQ(outcome, (Outcome{"https://www.example.org/", 24, 24}));
}

TEST_F(EditTest, ShiftWithArrowsHomeAndEndExtendsTheSelection) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    const wchar_t* typed;
    Outcome outcome;
  };
  const Case cases[] = {
      {"set text: caret at the start", {}, L"", {"abcdef", 0, 0}},
      {"Shift-Left twice from the end", {Key::end, Key::shiftLeft, Key::shiftLeft}, L"", {"abcdef", 6, 4}},
      {"typing replaces the selection", {Key::end, Key::shiftLeft, Key::shiftLeft}, L"X", {"abcdX", 5, 5}},
      {"Shift-Home, then Backspace",
       {Key::left, Key::right, Key::end, Key::shiftHome, Key::backspace},
       L"",
       {"", 0, 0}},
      {"Shift-End from the third, then Delete", {Key::right, Key::right, Key::shiftEnd, Key::del}, L"", {"ab", 2, 2}},
      {"Left ends a selection at its start",
       {Key::right, Key::shiftRight, Key::shiftRight, Key::left},
       L"",
       {"abcdef", 1, 1}},
      {"Right ends it at its end", {Key::shiftEnd, Key::right}, L"", {"abcdef", 6, 6}},
      {"Backspace and Delete one character", {Key::right, Key::right, Key::backspace, Key::del}, L"", {"adef", 1, 1}},
  };
  for (const Case& c : cases) {
    Outcome outcome = Edit(L"abcdef", [&](HWND dialog, HWND edit) {
      standin::ClickControl(edit);
      for (Key key : c.keys) standin::PressKey(dialog, key);
      Type(dialog, c.typed);
    });
    EXPECT_EQ(outcome, c.outcome) << c.what;
  }
}

// What a 10-column edit box shows, painted after each step (a wide
// character once, for its two cells).
std::string Shown(const HWND__* edit) {
  standin::Canvas canvas(1, 10);
  standin::ClassOf(edit).Paint(edit, canvas, {0, 0, 1, 10}, true);
  CString shown;
  for (int column = 0; column < 10; ++column)
    if (!canvas.At(0, column).continuation) shown += canvas.At(0, column).ch;
  return standin::EncodeUtf8(shown.GetString()) + " caret " + std::to_string(canvas.CursorColumn());
}

TEST_F(EditTest, TheViewMovesOnlyWhenTheCaretLeavesIt) {
  std::vector<std::string> views;
  Edit(L"abcdefghijklmnopqrstuvwxyz", [&](HWND dialog, HWND edit) {
    standin::SetShownSize(edit, 1, 10);
    standin::ClickControl(edit);
    views.push_back(Shown(edit));
    Keys(dialog, {Key::end});
    views.push_back(Shown(edit));
    Keys(dialog, {Key::left, Key::left, Key::left});
    views.push_back(Shown(edit));
    Keys(dialog, {Key::home});
    views.push_back(Shown(edit));
    Keys(dialog, {Key::right, Key::right});
    views.push_back(Shown(edit));
  });
  EXPECT_EQ(views, (std::vector<std::string>{"abcdefghij caret 0", "rstuvwxyz  caret 9", "rstuvwxyz  caret 6",
                                             "abcdefghij caret 0", "abcdefghij caret 2"}));
}

// A wide character with one column left for it is left out, and so is
// what follows it; the view keeps the caret's character whole.
TEST_F(EditTest, AWideCharacterCutAtTheEdgeEndsTheView) {
  std::setlocale(LC_CTYPE, "C.UTF-8");  // as the terminal's session has it
  std::vector<std::string> views;
  Edit(L"a\u3042\u3042\u3042\u3042\u3042Z", [&](HWND dialog, HWND edit) {
    standin::SetShownSize(edit, 1, 10);
    standin::ClickControl(edit);
    views.push_back(Shown(edit));
    Keys(dialog, {Key::right, Key::right, Key::right, Key::right, Key::right});  // onto the fifth あ
    views.push_back(Shown(edit));
    Keys(dialog, {Key::end});
    views.push_back(Shown(edit));
  });
  // A box of one column cannot show a wide character whole: the caret on it
  // still shows where it is.
  int oneColumnCaret = -2;
  Edit(L"\u3042\u3042", [&](HWND, HWND edit) {
    standin::SetShownSize(edit, 1, 1);
    standin::ClickControl(edit);
    standin::Canvas canvas(1, 1);
    standin::ClassOf(edit).Paint(edit, canvas, {0, 0, 1, 1}, true);
    oneColumnCaret = canvas.HasCursor() ? canvas.CursorColumn() : -1;
  });
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(views, (std::vector<std::string>{"aああああ  caret 0", "あああああ caret 8", "ああああZ  caret 9"}));
  EXPECT_EQ(oneColumnCaret, 0);
}

// Decomposed text (macOS file names, many pastes): a letter and its
// combining marks are one character for the caret.
TEST_F(EditTest, TheCaretMovesByUserPerceivedCharacter) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    Outcome outcome;
  };
  // "Cafe" + U+0301, "か" + U+3099: 7 code points, 5 characters.
  const Case cases[] = {
      {"Left from the end passes か and its mark", {Key::end, Key::left}, {"Cafe\u0301\u304b\u3099", 5, 5}},
      {"Left twice passes é as one", {Key::end, Key::left, Key::left}, {"Cafe\u0301\u304b\u3099", 3, 3}},
      {"Right from before é", {Key::right, Key::right, Key::right, Key::right}, {"Cafe\u0301\u304b\u3099", 5, 5}},
      {"Shift-Left selects か with its mark", {Key::end, Key::shiftLeft}, {"Cafe\u0301\u304b\u3099", 7, 5}},
      {"Delete takes é whole", {Key::right, Key::right, Key::right, Key::del}, {"Caf\u304b\u3099", 3, 3}},
      {"Backspace takes the mark alone", {Key::end, Key::backspace}, {"Cafe\u0301\u304b", 6, 6}},
  };
  for (const Case& c : cases) {
    Outcome outcome = Edit(L"Cafe\u0301\u304b\u3099", [&](HWND dialog, HWND edit) {
      standin::ClickControl(edit);
      for (Key key : c.keys) standin::PressKey(dialog, key);
    });
    EXPECT_EQ(outcome, c.outcome) << c.what;
  }
}

// The marks stay with their letter in its cell.
TEST_F(EditTest, CombiningMarksAreShownWithTheirLetter) {
  std::setlocale(LC_CTYPE, "C.UTF-8");  // as the terminal's session has it
  standin::Canvas canvas(1, 10);
  Edit(L"Cafe\u0301 \u304b\u3099", [&](HWND, HWND edit) {
    standin::SetShownSize(edit, 1, 10);
    standin::ClassOf(edit).Paint(edit, canvas, {0, 0, 1, 10}, false);
  });
  EXPECT_EQ(canvas.At(0, 3).ch, L'e');
  EXPECT_EQ(canvas.At(0, 3).marks, L"\u0301");
  EXPECT_EQ(canvas.At(0, 5).ch, L'\u304b');
  EXPECT_EQ(canvas.At(0, 5).marks, L"\u3099");
  EXPECT_TRUE(canvas.At(0, 6).continuation);
  std::setlocale(LC_CTYPE, "C");
}

// A paste is text: a single-line box keeps what comes before the first
// line break, as Windows' does, in one change.
TEST_F(EditTest, APasteKeepsItsFirstLine) {
  struct Case {
    const wchar_t* pasted;
    Outcome outcome;
  };
  const Case cases[] = {
      {L"abc\necho INJECTED\n", {"xabcz", 4, 4}},
      {L"abc\r\nmore", {"xabcz", 4, 4}},
      {L"a b\tc", {"xa b\tcz", 6, 6}},
      {L"\nall after the break", {"xz", 1, 1}},
  };
  for (const Case& c : cases) {
    Outcome outcome = Edit(L"xz", [&](HWND dialog, HWND edit) {
      standin::ClickControl(edit);
      standin::PressKey(dialog, Key::right);
      standin::Paste(dialog, c.pasted);
    });
    EXPECT_EQ(outcome, c.outcome) << standin::EncodeUtf8(c.pasted);
  }
}

}  // namespace
