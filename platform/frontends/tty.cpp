// The terminal front end (ncursesw): lays the dialog out for the screen,
// lets the controls paint themselves into a canvas, shows that, and turns
// keys and clicks into the same calls a script's actions make.
#include <curses.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include <standin/signals.h>
#include <standin/text.h>

#include "../user32/controls.h"
#include "frontend.h"
#include "layout.h"

namespace standin {
namespace {

// What one read from the terminal amounts to.
struct Input {
  enum Kind { nothing, key, character, mouse, lost } kind = nothing;
  Key keyValue = Key::escape;
  wchar_t ch = 0;
  int row = -1, column = -1;
};

// The characters the dialog shows, its frame's included.
std::vector<CString> TextsOf(HWND dialog) {
  std::vector<CString> texts{L"┌┐└┘─│…", dialog->text};
  for (const auto& child : dialog->children) {
    texts.push_back(child->text);
    for (const ListColumn& column : child->columns) texts.push_back(column.heading);
    for (const ListItem& item : child->items) texts.insert(texts.end(), item.texts.begin(), item.texts.end());
  }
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
      wchar_t one[2] = {cell.ch, 0};
      attr_set(Attributes(cell.style), 0, nullptr);
      mvaddnwstr(row, column, one, 1);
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

Input KeyInput(Key key) {
  Input input;
  input.kind = Input::key;
  input.keyValue = key;
  return input;
}

Input FunctionKey(int code) {
  switch (code) {
    case KEY_BTAB: return KeyInput(Key::shiftTab);
    case KEY_UP: return KeyInput(Key::up);
    case KEY_DOWN: return KeyInput(Key::down);
    case KEY_LEFT: return KeyInput(Key::left);
    case KEY_RIGHT: return KeyInput(Key::right);
    case KEY_SLEFT: return KeyInput(Key::shiftLeft);
    case KEY_SRIGHT: return KeyInput(Key::shiftRight);
    case KEY_HOME: return KeyInput(Key::home);
    case KEY_END: return KeyInput(Key::end);
    case KEY_SHOME: return KeyInput(Key::shiftHome);
    case KEY_SEND: return KeyInput(Key::shiftEnd);
    case KEY_PPAGE: return KeyInput(Key::pageUp);
    case KEY_NPAGE: return KeyInput(Key::pageDown);
    case KEY_BACKSPACE: return KeyInput(Key::backspace);
    case KEY_DC: return KeyInput(Key::del);
    case KEY_ENTER: return KeyInput(Key::enter);
    case KEY_MOUSE: {
      MEVENT event;
      Input input;
      if (getmouse(&event) == OK && (event.bstate & (BUTTON1_CLICKED | BUTTON1_PRESSED))) {
        input.kind = Input::mouse;
        input.row = event.y;
        input.column = event.x;
      }
      return input;
    }
    default: return {};  // KEY_RESIZE among them: the next paint lays the dialog out again
  }
}

// Shift with an arrow, Home or End as xterm sends it (CSI 1;2 and the key),
// for terminal descriptions that do not name those keys.
Input ShiftedKey(const std::wstring& sequence) {
  static const std::pair<const wchar_t*, Key> keys[] = {
      {L"1;2D", Key::shiftLeft}, {L"1;2C", Key::shiftRight}, {L"1;2H", Key::shiftHome}, {L"1;2F", Key::shiftEnd}};
  for (const auto& [name, key] : keys)
    if (sequence == name) return KeyInput(key);
  return {};
}

// Escape alone cancels. Escape with more behind it is Alt and a key, or a
// sequence the terminal description does not name: passed over whole, so
// that it neither cancels nor types.
Input AfterEscape() {
  timeout(0);
  wint_t next = 0;
  int kind = get_wch(&next);
  std::wstring sequence;
  if (kind == OK && (next == L'[' || next == L'O')) {
    // Parameters and intermediates up to the final byte, @ to ~.
    while (get_wch(&next) == OK) {
      sequence += static_cast<wchar_t>(next);
      if (next >= 0x40 && next <= 0x7E) break;
    }
  }
  timeout(-1);
  return kind == ERR ? KeyInput(Key::escape) : ShiftedKey(sequence);
}

Input CharacterInput(wchar_t ch) {
  switch (ch) {
    case L'\t': return KeyInput(Key::tab);
    case L'\r':
    case L'\n': return KeyInput(Key::enter);
    case 27: return AfterEscape();
    case 8:
    case 127: return KeyInput(Key::backspace);
    case L' ': return KeyInput(Key::space);
    default: {
      Input input;
      if (ch >= L' ') {
        input.kind = Input::character;
        input.ch = ch;
      }
      return input;
    }
  }
}

// Blocks for the next input. An error that a signal did not cause is a
// terminal gone: hung up, at its end, or failing.
Input Read() {
  Input lost;
  lost.kind = Input::lost;
  // A signal that ends the program closes the dialog as its close box would;
  // closing it gives the terminal back as it was.
  if (EndingSignal() != 0) return lost;
  wint_t value = 0;
  errno = 0;
  int kind = get_wch(&value);
  if (kind == ERR) return errno != EINTR || EndingSignal() != 0 ? lost : Input();
  return kind == KEY_CODE_YES ? FunctionKey(static_cast<int>(value)) : CharacterInput(static_cast<wchar_t>(value));
}

class TtyFrontEnd : public FrontEnd {
 public:
  void RunModal(HWND dialog) override {
    HWND outer = dialog_;
    dialog_ = dialog;
    Open(TextsOf(dialog));
    while (!dialog->ended) {
      DialogLayout layout = Paint();
      Input input = Read();
      switch (input.kind) {
        case Input::key: PressKey(dialog, input.keyValue); break;
        case Input::character: TypeCharacter(dialog, input.ch); break;
        case Input::mouse: Click(layout, input.row, input.column); break;
        case Input::lost: CloseDialog(dialog); break;
        case Input::nothing: break;
      }
    }
    Close();
    dialog_ = outer;
  }

  int ShowMessage(LPCTSTR text, UINT) override {
    Open({CString(text)});
    for (;;) {
      Canvas canvas = PaintBehind();
      MessageLayout layout = ArrangeMessage(text, LINES, COLS);
      PaintMessage(layout, canvas);
      Show(canvas);
      Input input = Read();
      bool onOk = input.kind == Input::mouse && layout.okButton.Contains(input.row, input.column);
      bool okKey = input.kind == Input::key &&
                   (input.keyValue == Key::enter || input.keyValue == Key::space || input.keyValue == Key::escape);
      if (onOk || okKey || input.kind == Input::lost) break;
    }
    Close();
    return IDOK;
  }

 private:
  // The screen goes to the controlling terminal, so that what the program
  // prints on standard output stays apart. Where the locale's code set
  // cannot write the text (the C locale among them), the session takes
  // UTF-8 for its own characters; the rest of the process keeps its locale.
  void Open(const std::vector<CString>& texts) {
    if (depth_++ > 0) return;
    if (!LocaleCanShow(texts)) {
      AnsiCodePage();  // settled from the process's locale before the session changes the thread's
      locale_t base = duplocale(LC_GLOBAL_LOCALE);
      utf8_ = base == nullptr ? nullptr : newlocale(LC_CTYPE_MASK, "C.UTF-8", base);
      if (utf8_ == nullptr && base != nullptr) freelocale(base);
      if (utf8_ != nullptr) previousLocale_ = uselocale(utf8_);
    }
    terminal_ = std::fopen("/dev/tty", "r+");
    screen_ = newterm(nullptr, terminal_ != nullptr ? terminal_ : stdout, terminal_ != nullptr ? terminal_ : stdin);
    set_term(screen_);
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    mousemask(BUTTON1_CLICKED | BUTTON1_PRESSED, nullptr);
    mouseinterval(0);
  }

  void Close() {
    if (--depth_ > 0) return;
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    if (terminal_ != nullptr) std::fclose(terminal_);
    terminal_ = nullptr;
    if (utf8_ != nullptr) {
      uselocale(previousLocale_);
      freelocale(utf8_);
    }
    utf8_ = nullptr;
  }

  // A control the screen no longer shows (after a resize, say) gives up
  // the focus as Tab would pass it by, so that no key reaches it unseen.
  DialogLayout Paint() {
    Canvas canvas(LINES, COLS);
    DialogLayout layout = ArrangeDialog(dialog_, LINES, COLS);
    PaintDialog(dialog_, layout, canvas);
    if (dialog_->focus != nullptr && dialog_->focus->unseen) {
      PressKey(dialog_, Key::tab);
      canvas = Canvas(LINES, COLS);
      PaintDialog(dialog_, layout, canvas);
    }
    Show(canvas);
    return layout;
  }

  // The dialog under a message box, if there is one.
  Canvas PaintBehind() {
    Canvas canvas(LINES, COLS);
    if (dialog_ != nullptr) PaintDialog(dialog_, ArrangeDialog(dialog_, LINES, COLS), canvas);
    return canvas;
  }

  static void Click(const DialogLayout& layout, int row, int column) {
    if (const ControlPlace* place = ControlAt(layout, row, column))
      ClickAt(place->control, row - place->area.row, column - place->area.column);
  }

  int depth_ = 0;
  std::FILE* terminal_ = nullptr;
  SCREEN* screen_ = nullptr;
  locale_t utf8_ = nullptr;
  locale_t previousLocale_ = nullptr;
  HWND dialog_ = nullptr;
};

}  // namespace

std::unique_ptr<FrontEnd> MakeTtyFrontEnd() { return std::make_unique<TtyFrontEnd>(); }

}  // namespace standin
