// The terminal's input. ncursesw names the keys its terminal description
// names; what it leaves as Escape and more is read here: sequences other
// terminals send for the same keys, and bracketed pastes.
#include "ttyinput.h"

#include <curses.h>

#include <cerrno>
#include <string>
#include <utility>

#include <standin/signals.h>

namespace standin {
namespace {

constexpr mmask_t mouseEvents = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED;

Input KeyInput(Key key) {
  Input input;
  input.kind = Input::key;
  input.keyValue = key;
  return input;
}

Input MouseInput() {
  MEVENT event;
  Input input;
  if (getmouse(&event) != OK) return input;
  input.row = event.y;
  input.column = event.x;
  if (event.bstate & BUTTON1_PRESSED) input.kind = Input::press;
  if (event.bstate & BUTTON1_RELEASED) input.kind = Input::release;
  if (event.bstate & (BUTTON4_PRESSED | BUTTON5_PRESSED)) {
    input.kind = Input::wheel;
    input.notches = event.bstate & BUTTON4_PRESSED ? -1 : 1;
  }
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
    case KEY_MOUSE: return MouseInput();
    default: return {};  // KEY_RESIZE among them: the next paint lays the dialog out again
  }
}

// The keys as terminals of other descriptions send them: xterm's, the
// Linux console's, rxvt's (introducer included: "[" for CSI, "O" for SS3).
Input NamedSequence(const std::wstring& sequence) {
  static const std::pair<const wchar_t*, Key> keys[] = {
      {L"[Z", Key::shiftTab},     {L"[1~", Key::home},
      {L"[4~", Key::end},         {L"[7~", Key::home},
      {L"[8~", Key::end},         {L"[H", Key::home},
      {L"[F", Key::end},          {L"OH", Key::home},
      {L"OF", Key::end},          {L"[A", Key::up},
      {L"[B", Key::down},         {L"[C", Key::right},
      {L"[D", Key::left},         {L"OA", Key::up},
      {L"OB", Key::down},         {L"OC", Key::right},
      {L"OD", Key::left},         {L"[5~", Key::pageUp},
      {L"[6~", Key::pageDown},    {L"[3~", Key::del},
      {L"[1;2D", Key::shiftLeft}, {L"[1;2C", Key::shiftRight},
      {L"[1;2H", Key::shiftHome}, {L"[1;2F", Key::shiftEnd},
  };
  for (const auto& [name, key] : keys)
    if (sequence == name) return KeyInput(key);
  return {};
}

// The rest of a sequence, each byte awaited as long as ncurses awaits the
// bytes of a key (ESCDELAY, a second unless the environment says), so that
// a slow link does not split it.
std::wstring SequenceAfterEscape(wchar_t introducer) {
  std::wstring sequence(1, introducer);
  timeout(get_escdelay());
  wint_t next = 0;
  while (get_wch(&next) == OK) {
    sequence += static_cast<wchar_t>(next);
    if (introducer == L'O' || (next >= 0x40 && next <= 0x7E)) break;  // SS3 takes one; CSI ends at @ to ~
  }
  timeout(-1);
  return sequence;
}

// Everything up to the paste's end mark, as text.
Input Pasted() {
  Input input;
  input.kind = Input::paste;
  static const std::wstring endMark = L"\x1b[201~";
  std::wstring text;
  wint_t next = 0;
  for (;;) {
    int kind = get_wch(&next);
    if (kind == ERR) {
      if (errno == EINTR && EndingSignal() == 0) continue;
      break;
    }
    if (kind == KEY_CODE_YES) continue;  // a key ncurses found in the paste is no text
    text += static_cast<wchar_t>(next);
    if (text.size() >= endMark.size() && text.compare(text.size() - endMark.size(), endMark.size(), endMark) == 0) {
      text.resize(text.size() - endMark.size());
      break;
    }
  }
  input.text = text.c_str();
  return input;
}

// Escape alone cancels (ncurses has waited for more already). Escape with
// more behind it is Alt and a key, a paste, or a sequence: one the
// terminal description does not name is passed over whole, so that it
// neither cancels nor types.
Input AfterEscape() {
  timeout(0);
  wint_t next = 0;
  int kind = get_wch(&next);
  timeout(-1);
  if (kind == ERR) return KeyInput(Key::escape);
  if (kind != OK || (next != L'[' && next != L'O')) return {};
  std::wstring sequence = SequenceAfterEscape(static_cast<wchar_t>(next));
  if (sequence == L"[200~") return Pasted();
  return NamedSequence(sequence);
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
    case 12: {  // Ctrl-L
      Input input;
      input.kind = Input::redraw;
      return input;
    }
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

}  // namespace

Input ReadInput() {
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

// Bracketed paste has no terminfo capability of its own; terminals that do
// not know the mode ignore it. Written straight to the terminal, between
// drawings, which ncurses has flushed.
void ReportPastesAndMouse(std::FILE* terminal, bool on) {
  mousemask(on ? mouseEvents : 0, nullptr);
  std::fputs(on ? "\x1b[?2004h" : "\x1b[?2004l", terminal);
  std::fflush(terminal);
}

}  // namespace standin
