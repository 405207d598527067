// The script front end: one action per line, what a user would see printed
// as tab-separated lines.
#include <cerrno>
#include <cstdlib>
#include <string>

#include <standin/output.h>
#include <standin/signals.h>
#include <standin/text.h>

#include "../user32/controls.h"
#include "frontend.h"

namespace standin {
namespace {

// \\, \t and \n stand for a backslash, a tab and a line break.
CString Unescape(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    wchar_t c = text[i];
    if (c == L'\\' && i + 1 < text.GetLength()) {
      wchar_t next = text[i + 1];
      if (next == L'\\' || next == L't' || next == L'n') {
        out += next == L't' ? L'\t' : next == L'n' ? L'\n' : L'\\';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// A line may hold a NUL: a string's text is its whole length.
std::wstring_view Whole(const CString& text) { return {text.GetString(), static_cast<size_t>(text.GetLength())}; }

std::string Escape(const CString& text) { return EscapeControls(EncodeUtf8(Whole(text))); }

bool IsBlank(const CString& line) {
  for (int i = 0; i < line.GetLength(); ++i)
    if (line[i] != L' ') return false;
  return true;
}

// A number may be followed by spaces, which are easy to leave at the end of
// a line and invisible.
bool ParseInt(const CString& text, int& value) {
  std::string digits = EncodeUtf8(Whole(text));
  while (!digits.empty() && digits.back() == ' ') digits.pop_back();
  if (digits.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long parsed = std::strtol(digits.c_str(), &end, 10);
  if (end != digits.data() + digits.size() || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

bool KeyNamed(const CString& name, Key& key) {
  static const std::pair<const wchar_t*, Key> keys[] = {
      {L"Tab", Key::tab},
      {L"Shift-Tab", Key::shiftTab},
      {L"Up", Key::up},
      {L"Down", Key::down},
      {L"Home", Key::home},
      {L"End", Key::end},
      {L"Space", Key::space},
      {L"Enter", Key::enter},
      {L"Escape", Key::escape},
      {L"Backspace", Key::backspace},
      {L"PageUp", Key::pageUp},
      {L"PageDown", Key::pageDown},
      {L"Delete", Key::del},
      {L"Left", Key::left},
      {L"Right", Key::right},
      {L"Shift-Left", Key::shiftLeft},
      {L"Shift-Right", Key::shiftRight},
      {L"Shift-Home", Key::shiftHome},
      {L"Shift-End", Key::shiftEnd},
  };
  for (const auto& [keyName, value] : keys)
    if (name == keyName) {
      key = value;
      return true;
    }
  return false;
}

HWND FirstOfKind(HWND dialog, Kind kind) {
  for (const auto& child : dialog->children)
    if (child->kind == kind) return child.get();
  return nullptr;
}

class ScriptFrontEnd : public FrontEnd {
 public:
  ScriptFrontEnd(std::FILE* input, std::FILE* output) : input_(input), output_(output) {}

  void RunModal(HWND dialog) override {
    while (!dialog->ended) {
      CString line;
      bool read = !failed_ && readError_ == 0 && ReadLine(line);
      // A script that cannot be read to its end is no script that ran out.
      if (readError_ != 0) {
        EndWith(dialog, IDCANCEL);
        break;
      }
      // A signal that ends the program closes the dialog before another action.
      if (!read || EndingSignal() != 0) {
        CloseDialog(dialog);
        break;
      }
      if (IsBlank(line) || line[0] == L'#') continue;
      CString reason;
      // Its bad bytes would be typed as U+FFFD: another text than the line's.
      if (!lineIsUtf8_) reason = L"the line is not UTF-8";
      if (!lineIsUtf8_ || !Perform(dialog, line, reason)) {
        std::fprintf(stderr, "script: line %d: %s\n", lineNumber_, Escape(reason).c_str());
        failed_ = true;
        EndWith(dialog, IDCANCEL);
      }
    }
    std::fprintf(output_, "end\t%d\n", dialog->result);
    FlushOutput(output_);
  }

  int ShowMessage(LPCTSTR text, UINT) override {
    std::fprintf(output_, "message\t%s\n", Escape(text).c_str());
    FlushOutput(output_);
    return IDOK;
  }

  bool Failed() const override { return failed_; }
  int ReadError() const override { return readError_; }

 private:
  bool ReadLine(CString& line) {
    if (input_ == nullptr) return false;
    std::string bytes;
    int c;
    while ((c = std::fgetc(input_)) != EOF && c != '\n') bytes += static_cast<char>(c);
    // A read a signal interrupted, or one after it, is the signal's to end.
    // After any other failed read, the line it cut short is never carried out.
    if (c == EOF && std::ferror(input_) && errno != EINTR && EndingSignal() == 0) {
      readError_ = errno;
      return false;
    }
    if (c == EOF && bytes.empty()) return false;
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    ++lineNumber_;
    lineIsUtf8_ = IsWellFormedUtf8(bytes);
    std::wstring text = DecodeUtf8(bytes);
    line = CString(text.data(), static_cast<int>(text.size()));
    return true;
  }

  bool Perform(HWND dialog, const CString& line, CString& reason) {
    int space = line.Find(L' ');
    CString action = space < 0 ? line : line.Left(space);
    CString argument = space < 0 ? CString() : line.Mid(space + 1);
    if (action == L"select") return Select(dialog, argument, reason);
    if (action == L"type") return Type(dialog, Unescape(argument), reason);
    if (action == L"click") return Click(dialog, argument, reason);
    if (action == L"key") return PressNamedKey(dialog, argument, reason);
    if (action == L"dump" && argument.IsEmpty()) {
      Dump(dialog);
      return true;
    }
    reason = L"unknown action " + line;
    return false;
  }

  static bool Select(HWND dialog, const CString& argument, CString& reason) {
    HWND list = FirstOfKind(dialog, Kind::listView);
    int row = 0;
    if (!ParseInt(argument, row)) {
      reason = L"select needs a row number, not \"" + argument + L"\"";
      return false;
    }
    if (list == nullptr) {
      reason = L"the dialog has no list";
      return false;
    }
    if (row < -1 || row >= static_cast<int>(list->items.size())) {
      reason = L"row " + argument + L" out of range";
      return false;
    }
    ClickRow(list, row);
    return true;
  }

  // An edit box's text ends at its first NUL, as a C string does: typing
  // the characters around one would put another text in it than the line's.
  static bool Type(HWND dialog, const CString& text, CString& reason) {
    if (text.Find(L'\0') >= 0) {
      reason = L"a NUL character cannot be typed";
      return false;
    }
    HWND edit = FirstOfKind(dialog, Kind::edit);
    if (edit == nullptr) {
      reason = L"the dialog has no edit box";
      return false;
    }
    if (!Takes(edit)) return true;
    SetFocusTo(edit);
    SelectAllText(edit);
    if (text.IsEmpty()) {
      PressKey(dialog, Key::del);
      return true;
    }
    for (int i = 0; i < text.GetLength() && !dialog->ended; ++i) TypeCharacter(dialog, text[i]);
    return true;
  }

  static bool Click(HWND dialog, const CString& argument, CString& reason) {
    int id = 0;
    HWND control = ParseInt(argument, id) ? ChildById(dialog, id) : nullptr;
    if (control == nullptr) {
      reason = L"unknown control " + argument;
      return false;
    }
    ClickControl(control);
    return true;
  }

  static bool PressNamedKey(HWND dialog, const CString& name, CString& reason) {
    Key key;
    if (!KeyNamed(name, key)) {
      reason = L"unknown key " + name;
      return false;
    }
    PressKey(dialog, key);
    return true;
  }

  // Each control as it describes itself, a line a field at a time.
  void Dump(HWND dialog) {
    std::vector<DescriptionLine> lines{{L"dialog", dialog->text}};
    for (const auto& child : dialog->children) ClassOf(child.get()).Describe(child.get(), lines);
    for (const DescriptionLine& line : lines) {
      std::string printed;
      for (size_t i = 0; i < line.size(); ++i) printed += (i == 0 ? "" : "\t") + Escape(line[i]);
      std::fprintf(output_, "%s\n", printed.c_str());
    }
    FlushOutput(output_);
  }

  std::FILE* input_;
  std::FILE* output_;
  int lineNumber_ = 0;
  bool lineIsUtf8_ = true;
  bool failed_ = false;
  int readError_ = 0;  // the errno of the read that failed
};

}  // namespace

std::unique_ptr<FrontEnd> MakeScriptFrontEnd(std::FILE* input, std::FILE* output) {
  return std::make_unique<ScriptFrontEnd>(input, output);
}

}  // namespace standin
