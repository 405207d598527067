// The terminal front end (ncursesw), a module of its own: lays the dialog
// out for the screen, lets the controls paint themselves into a canvas,
// shows that, and turns keys and clicks into the same calls a script's
// actions make.
#include <curses.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include <standin/text.h>

#include "../../user32/controls.h"
#include "../frontend.h"
#include "../layout.h"
#include "terminal.h"
#include "ttyinput.h"

namespace standin {
namespace {

volatile std::sig_atomic_t suspendAsked = 0;

// Ctrl-Z is taken when the read it interrupts returns (no SA_RESTART), so
// that the screen is left and found again in the loop, not in the handler.
void AskSuspend(int) { suspendAsked = 1; }

void CatchSuspend() {
  struct sigaction action {};
  action.sa_handler = AskSuspend;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
}

// Whether input is waiting: what waits is read before the screen is drawn
// again, so that a burst (a paste without brackets, keys over a slow link)
// costs one drawing, not one per character.
bool InputWaiting(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  return poll(&waiting, 1, 0) > 0;
}

// The characters the dialog shows, its frame's included.
std::vector<CString> TextsOf(const HWND__* dialog) {
  std::vector<CString> texts{L"┌┐└┘─│…", dialog->text};
  for (const auto& child : dialog->children) ClassOf(child.get()).Texts(child.get(), texts);
  return texts;
}

// Whether the locale's code set can write every character.
bool LocaleCanShow(const std::vector<CString>& texts) {
  char bytes[MB_LEN_MAX];
  for (const CString& text : texts) {
    std::mbstate_t state{};
    for (int i = 0; i < text.GetLength(); ++i)
      if (std::wcrtomb(bytes, text[i], &state) == static_cast<size_t>(-1)) return false;
  }
  return true;
}

attr_t Attributes(unsigned style) {
  attr_t attributes = A_NORMAL;
  if (style & bold) attributes |= A_BOLD;
  if (style & reverse) attributes |= A_REVERSE;
  if (style & underline) attributes |= A_UNDERLINE;
  if (style & dim) attributes |= A_DIM;
  return attributes;
}

void Show(const Canvas& canvas) {
  erase();
  for (int row = 0; row < canvas.Rows(); ++row)
    for (int column = 0; column < canvas.Columns(); ++column) {
      const Cell& cell = canvas.At(row, column);
      if (cell.continuation) continue;
      // One cell, the marks with their letter (written as a string, ncurses
      // would give a wide letter's marks to its right half).
      std::wstring shown = (cell.ch + cell.marks).substr(0, CCHARW_MAX);
      cchar_t character;
      setcchar(&character, shown.c_str(), Attributes(cell.style), 0, nullptr);
      mvadd_wch(row, column, &character);
    }
  attr_set(A_NORMAL, 0, nullptr);
  if (canvas.HasCursor()) {
    curs_set(1);
    move(canvas.CursorRow(), canvas.CursorColumn());
  } else {
    curs_set(0);
  }
  refresh();
}

// Runs its action when it goes, however the scope is left.
template <typename Action>
class OnLeaving {
 public:
  explicit OnLeaving(Action action) : action_(std::move(action)) {}
  ~OnLeaving() { action_(); }
  OnLeaving(const OnLeaving&) = delete;
  OnLeaving& operator=(const OnLeaving&) = delete;

 private:
  Action action_;
};

class TtyFrontEnd : public FrontEnd {
 public:
  void RunModal(HWND dialog) override {
    // The dialog shown before this one is current again however this one
    // ends: a message handler's exception passes through the loop.
    OnLeaving restore([this, outer = dialog_, outerPressed = pressed_] {
      dialog_ = outer;
      pressed_ = outerPressed;
    });
    dialog_ = dialog;
    pressed_ = nullptr;
    if (!Open(TextsOf(dialog))) {
      EndWith(dialog, IDCANCEL);
      return;
    }
    OnLeaving close([this] { Close(); });
    DialogLayout layout;
    while (!dialog->ended) {
      if (layout.controls.empty() || !InputWaiting(inputFd_)) layout = Paint();  // a mouse event needs a layout
      Input input = ReadInput();
      switch (input.kind) {
        case Input::key: PressKey(dialog, input.keyValue); break;
        case Input::character: TypeCharacter(dialog, input.ch); break;
        case Input::paste: Paste(dialog, input.text); break;
        case Input::press: Press(layout, input.row, input.column); break;
        case Input::release: Release(layout, input.row, input.column); break;
        case Input::wheel: Wheel(layout, input.row, input.column, input.notches); break;
        case Input::redraw: clearok(curscr, TRUE); break;
        case Input::lost: CloseDialog(dialog); break;
        case Input::nothing: break;
      }
      if (suspendAsked) Suspend();
    }
  }

  // Enter, Space, Escape or a click on OK close it (pressed and released
  // over OK, as a dialog's button); what a paste holds does not, so that a
  // pasted line break or space is not taken for an answer.
  int ShowMessage(LPCTSTR text, UINT) override {
    if (!Open({CString(text)})) return IDOK;
    OnLeaving close([this] { Close(); });
    bool pressedOk = false;
    for (;;) {
      Canvas canvas = PaintBehind();
      MessageLayout layout = ArrangeMessage(text, LINES, COLS);
      PaintMessage(layout, canvas);
      Show(canvas);
      Input input = ReadInput();
      if (suspendAsked) Suspend();
      if (input.kind == Input::redraw) clearok(curscr, TRUE);
      bool overOk = layout.okButton.Contains(input.row, input.column);
      bool onOk = input.kind == Input::release && pressedOk && overOk;
      if (input.kind == Input::press) pressedOk = overOk;
      if (input.kind == Input::release) pressedOk = false;
      bool okKey = input.kind == Input::key &&
                   (input.keyValue == Key::enter || input.keyValue == Key::space || input.keyValue == Key::escape);
      if (onOk || okKey || input.kind == Input::lost) break;
    }
    return IDOK;
  }

 private:
  // The screen goes to the controlling terminal, so that what the program
  // prints on standard output stays apart. Where the locale's code set
  // cannot write the text (the C locale among them), the session takes
  // UTF-8 for its own characters; the rest of the process keeps its locale.
  // Escape waits for the rest of a key as long as ncurses' default (a
  // second) or ESCDELAY says. Only settling the code page can throw, and
  // it comes before anything is opened.
  bool Open(const std::vector<CString>& texts) {
    if (depth_ > 0) {
      ++depth_;
      return true;
    }
    bool inUtf8 = !LocaleCanShow(texts);
    if (inUtf8) AnsiCodePage();  // settled from the process's locale before the session changes the thread's
    depth_ = 1;
    if (inUtf8) {
      locale_t base = duplocale(LC_GLOBAL_LOCALE);
      utf8_ = base == nullptr ? nullptr : newlocale(LC_CTYPE_MASK, "C.UTF-8", base);
      if (utf8_ == nullptr && base != nullptr) freelocale(base);
      if (utf8_ != nullptr) previousLocale_ = uselocale(utf8_);
    }
    terminal_ = std::fopen("/dev/tty", "r+");
    CatchSuspend();  // before ncurses, which then leaves Ctrl-Z to us
    screen_ = newterm(nullptr, terminal_ != nullptr ? terminal_ : stdout, terminal_ != nullptr ? terminal_ : stdin);
    if (screen_ == nullptr) {
      Close();
      return false;
    }
    inputFd_ = fileno(terminal_ != nullptr ? terminal_ : stdin);
    set_term(screen_);
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    mouseinterval(0);
    ReportPastesAndMouse(Output(), true);
    return true;
  }

  // Whatever input is left is discarded, never handed to the shell. A
  // terminal that has no alternate screen to leave is cleared.
  void Close() {
    if (--depth_ > 0) return;
    if (screen_ != nullptr) {
      if (!HasAlternateScreen()) {
        clear();
        refresh();
      }
      ReportPastesAndMouse(Output(), false);
      flushinp();
      endwin();
      tcflush(inputFd_, TCIFLUSH);
      delscreen(screen_);
    }
    screen_ = nullptr;
    signal(SIGTSTP, SIG_DFL);
    if (terminal_ != nullptr) std::fclose(terminal_);
    terminal_ = nullptr;
    if (utf8_ != nullptr) {
      uselocale(previousLocale_);
      freelocale(utf8_);
    }
    utf8_ = nullptr;
  }

  // Ctrl-Z: the terminal as it was while stopped; after fg its modes set
  // again and the screen drawn whole.
  void Suspend() {
    suspendAsked = 0;
    ReportPastesAndMouse(Output(), false);
    endwin();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    CatchSuspend();
    refresh();
    flushinp();  // the read Ctrl-Z interrupted left an error in ncurses' queue, which would end the dialog
    keypad(stdscr, TRUE);
    ReportPastesAndMouse(Output(), true);
    clearok(curscr, TRUE);
  }

  // The controls learn the screen's room for them first (a control the
  // screen no longer shows, after a resize say, gives up the focus), then
  // they are painted.
  DialogLayout Paint() {
    Canvas canvas = NewCanvas();
    DialogLayout layout = ArrangeDialog(dialog_, LINES, COLS);
    ShowLayout(layout);
    PaintDialog(dialog_, layout, canvas);
    Show(canvas);
    return layout;
  }

  // The dialog under a message box, if there is one.
  Canvas PaintBehind() {
    Canvas canvas = NewCanvas();
    if (dialog_ == nullptr) return canvas;
    DialogLayout layout = ArrangeDialog(dialog_, LINES, COLS);
    ShowLayout(layout);
    PaintDialog(dialog_, layout, canvas);
    return canvas;
  }

  static Canvas NewCanvas() {
    Canvas canvas(LINES, COLS);
    canvas.SetShowsDim((term_attrs() & WA_DIM) != 0);
    return canvas;
  }

  // A button acts when the mouse button is released over it, as on
  // Windows; other controls act when it is pressed.
  void Press(const DialogLayout& layout, int row, int column) {
    pressed_ = nullptr;
    const ControlPlace* place = ControlAt(layout, row, column);
    if (place == nullptr) return;
    if (!ClassOf(place->control).ActsOnRelease(place->control)) {
      ClickAt(place->control, row - place->area.row, column - place->area.column);
      return;
    }
    pressed_ = place->control;
    SetFocusTo(pressed_);
  }

  void Release(const DialogLayout& layout, int row, int column) {
    HWND pressed = pressed_;
    pressed_ = nullptr;
    const ControlPlace* place = ControlAt(layout, row, column);
    if (pressed != nullptr && place != nullptr && place->control == pressed)
      ClickAt(pressed, row - place->area.row, column - place->area.column);
  }

  // The wheel scrolls what is under the mouse.
  static void Wheel(const DialogLayout& layout, int row, int column, int notches) {
    if (const ControlPlace* place = ControlAt(layout, row, column)) TurnWheel(place->control, notches);
  }

  std::FILE* Output() const { return terminal_ != nullptr ? terminal_ : stdout; }

  int depth_ = 0;
  std::FILE* terminal_ = nullptr;
  int inputFd_ = STDIN_FILENO;
  SCREEN* screen_ = nullptr;
  locale_t utf8_ = nullptr;
  locale_t previousLocale_ = nullptr;
  HWND dialog_ = nullptr;
  HWND pressed_ = nullptr;
};

}  // namespace
}  // namespace standin

extern "C" __attribute__((visibility("default"))) standin::FrontEnd* StandinMakeTtyFrontEnd(std::string& reason) {
  reason = standin::TtyRefusal();
  return reason.empty() ? new standin::TtyFrontEnd : nullptr;
}
