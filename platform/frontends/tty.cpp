// The terminal front end (ncursesw). Controls are placed from the
// template, a dialog unit being a quarter of a column and an eighth of a
// row; a dialog taller than the terminal has its rows scaled down, and what
// still does not fit is clipped with a hint. Keys and clicks go through the
// same calls as a script's actions.
#include <curses.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include <standin/text.h>

#include "../user32/window.h"
#include "frontend.h"

namespace standin {
namespace {

int Columns(wchar_t ch) { return std::max(0, wcwidth(ch)); }

int Columns(const CString& text) {
  int columns = 0;
  for (int i = 0; i < text.GetLength(); ++i) columns += Columns(text[i]);
  return columns;
}

// Writes text at (row, column) in at most width columns; wide characters
// take two.
void Put(int row, int column, const CString& text, int width, attr_t attributes = A_NORMAL) {
  if (width <= 0 || row < 0 || row >= LINES) return;
  attr_set(attributes, 0, nullptr);
  int used = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    wchar_t ch = text[i] == L'\t' || text[i] == L'\n' ? L' ' : text[i];
    int w = Columns(ch);
    if (used + w > width) break;
    wchar_t one[2] = {ch, 0};
    mvaddwstr(row, column + used, one);
    used += w;
  }
  attr_set(A_NORMAL, 0, nullptr);
}

void Fill(int row, int column, int width, attr_t attributes) {
  CString blanks(L' ', std::max(0, width));
  Put(row, column, blanks, width, attributes);
}

struct Placement {
  HWND control;
  int row, column, rows, columns;  // inside the dialog's frame
};

struct Layout {
  int top = 0, left = 0, rows = 0, columns = 0;  // the frame on the screen
  std::vector<Placement> controls;
  bool clipped = false;
};

Layout Arrange(HWND dialog) {
  Layout layout;
  int interiorRows = std::max(1, dialog->cy / 8);
  int interiorColumns = std::max(1, dialog->cx / 4);
  int available = std::max(1, std::min(interiorRows, LINES - 2));
  for (const auto& child : dialog->children)
    layout.controls.push_back(
        {child.get(), child->y / 8, child->x / 4, std::max(1, child->cy / 8), std::max(1, child->cx / 4)});
  if (available < interiorRows) {
    // Uniform scaling, then each control pushed below any earlier one it
    // would overlap: every control keeps a row of its own.
    std::stable_sort(layout.controls.begin(), layout.controls.end(),
                     [](const Placement& a, const Placement& b) { return a.row < b.row; });
    double factor = static_cast<double>(available) / interiorRows;
    for (size_t i = 0; i < layout.controls.size(); ++i) {
      Placement& placement = layout.controls[i];
      placement.rows = std::max(1, static_cast<int>(std::ceil(placement.rows * factor)));
      placement.row = static_cast<int>(placement.row * factor);
      for (size_t j = 0; j < i; ++j) {
        const Placement& earlier = layout.controls[j];
        bool sideBySide = placement.column >= earlier.column + earlier.columns ||
                          earlier.column >= placement.column + placement.columns;
        if (!sideBySide && placement.row < earlier.row + earlier.rows) placement.row = earlier.row + earlier.rows;
      }
    }
    interiorRows = available;
  }
  for (const Placement& placement : layout.controls)
    if (placement.row + placement.rows > interiorRows || placement.column + placement.columns > COLS - 2)
      layout.clipped = true;
  layout.rows = interiorRows + 2;
  layout.columns = interiorColumns + 2;
  if (layout.columns > COLS) layout.clipped = true;
  layout.top = std::max(0, (LINES - layout.rows) / 2);
  layout.left = std::max(0, (COLS - layout.columns) / 2);
  return layout;
}

void Frame(int top, int left, int rows, int columns, const CString& caption) {
  int right = std::min(COLS - 1, left + columns - 1);
  int bottom = std::min(LINES - 1, top + rows - 1);
  mvhline(top, left + 1, ACS_HLINE, right - left - 1);
  mvhline(bottom, left + 1, ACS_HLINE, right - left - 1);
  mvvline(top + 1, left, ACS_VLINE, bottom - top - 1);
  mvvline(top + 1, right, ACS_VLINE, bottom - top - 1);
  mvaddch(top, left, ACS_ULCORNER);
  mvaddch(top, right, ACS_URCORNER);
  mvaddch(bottom, left, ACS_LLCORNER);
  mvaddch(bottom, right, ACS_LRCORNER);
  for (int row = top + 1; row < bottom; ++row) Fill(row, left + 1, right - left - 1, A_NORMAL);
  if (!caption.IsEmpty()) {
    CString title = L" " + caption + L" ";
    int width = std::min(Columns(title), right - left - 1);
    Put(top, left + (right - left + 1 - width) / 2, title, width, A_BOLD);
  }
}

class TtyFrontEnd : public FrontEnd {
 public:
  void RunModal(HWND dialog) override {
    Open();
    while (!dialog->ended) {
      Draw(dialog);
      wint_t input = 0;
      int kind = get_wch(&input);
      if (kind == ERR) continue;
      if (kind == KEY_CODE_YES)
        FunctionKey(dialog, static_cast<int>(input));
      else
        Character(dialog, static_cast<wchar_t>(input));
    }
    Close();
  }

  int ShowMessage(LPCTSTR text, UINT) override {
    Open();
    CString message = text;
    for (;;) {
      if (dialog_ != nullptr) Draw(dialog_);
      DrawMessage(message);
      wint_t input = 0;
      int kind = get_wch(&input);
      bool dismissed = (kind == OK && (input == L'\n' || input == L'\r' || input == L' ' || input == 27)) ||
                       (kind == KEY_CODE_YES && input == KEY_ENTER) ||
                       (kind == KEY_CODE_YES && input == KEY_MOUSE && OkClicked());
      if (dismissed) break;
    }
    Close();
    return IDOK;
  }

 private:
  // The screen goes to the controlling terminal, so that what the program
  // prints on standard output stays apart.
  void Open() {
    if (depth_++ > 0) return;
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
  }

  void Draw(HWND dialog) {
    dialog_ = dialog;
    erase();
    layout_ = Arrange(dialog);
    Frame(layout_.top, layout_.left, layout_.rows, layout_.columns, dialog->text);
    int cursorRow = -1, cursorColumn = -1;
    for (const Placement& placement : layout_.controls) {
      if (!placement.control->visible) continue;
      int row = layout_.top + 1 + placement.row;
      int column = layout_.left + 1 + placement.column;
      int width = std::min(placement.columns, layout_.columns - 2 - placement.column);
      int rows = std::min(placement.rows, layout_.rows - 2 - placement.row);
      if (rows <= 0 || width <= 0) continue;
      DrawControl(dialog, placement.control, row, column, rows, width, cursorRow, cursorColumn);
    }
    if (layout_.clipped) {
      CString hint;
      hint.Format(L" terminal too small: the dialog needs %d x %d ", layout_.columns, dialog->cy / 8 + 2);
      Put(LINES - 1, 0, hint, COLS, A_REVERSE);
    }
    if (cursorRow >= 0) {
      curs_set(1);
      move(cursorRow, cursorColumn);
    } else {
      curs_set(0);
    }
    refresh();
  }

  void DrawControl(HWND dialog, HWND control, int row, int column, int rows, int width, int& cursorRow,
                   int& cursorColumn) {
    bool focused = dialog->focus == control;
    attr_t dim = control->enabled ? A_NORMAL : A_DIM;
    switch (control->kind) {
      case Kind::staticText: {
        // Wrapped over the control's rows.
        CString rest = control->text;
        for (int line = 0; line < rows && !rest.IsEmpty(); ++line) {
          int take = 0, used = 0;
          while (take < rest.GetLength() && used + Columns(rest[take]) <= width) used += Columns(rest[take++]);
          Put(row + line, column, rest.Left(std::max(1, take)), width, dim);
          rest = rest.Mid(std::max(1, take));
        }
        break;
      }
      case Kind::edit: {
        Fill(row, column, width, A_UNDERLINE | dim);
        int caretColumns = Columns(control->text.Left(control->caret));
        int scroll = std::max(0, caretColumns - (width - 1));
        CString shown;
        int skipped = 0, i = 0;
        while (i < control->text.GetLength() && skipped < scroll) skipped += Columns(control->text[i++]);
        shown = control->text.Mid(i);
        Put(row, column, shown, width, A_UNDERLINE | dim);
        if (focused) {
          cursorRow = row;
          cursorColumn = column + caretColumns - skipped;
        }
        break;
      }
      case Kind::pushButton: {
        bool isDefault = (control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        CString open = isDefault ? L"<" : L"[", close = isDefault ? L">" : L"]";
        CString label = open + L" " + control->text + L" " + close;
        if (Columns(label) > width) label = open + control->text + close;  // narrow buttons lose the padding
        int labelWidth = std::min(Columns(label), width);
        Put(row, column + (width - labelWidth) / 2, label, labelWidth, (focused ? A_REVERSE : A_NORMAL) | dim);
        break;
      }
      case Kind::radioButton:
      case Kind::checkBox: {
        bool radio = control->kind == Kind::radioButton;
        CString mark = radio ? (control->checked ? L"(*) " : L"( ) ") : (control->checked ? L"[x] " : L"[ ] ");
        Put(row, column, mark + control->text, width, (focused ? A_REVERSE : A_NORMAL) | dim);
        break;
      }
      case Kind::listView: DrawList(control, row, column, rows, width, focused); break;
      default: break;
    }
  }

  void DrawList(HWND list, int row, int column, int rows, int width, bool focused) {
    int totalWidth = 0;
    for (const ListColumn& c : list->columns) totalWidth += std::max(1, c.width);
    std::vector<int> widths;
    int used = 0;
    for (size_t i = 0; i < list->columns.size(); ++i) {
      int w = i + 1 == list->columns.size() ? width - used
                                            : std::max(1, list->columns[i].width) * width / std::max(1, totalWidth);
      widths.push_back(std::max(0, w));
      used += widths.back();
    }
    Fill(row, column, width, A_UNDERLINE | (focused ? A_BOLD : A_NORMAL));
    for (size_t i = 0, x = 0; i < list->columns.size(); x += static_cast<size_t>(widths[i]), ++i)
      Put(row, column + static_cast<int>(x), list->columns[i].heading, widths[i] - 1,
          A_UNDERLINE | (focused ? A_BOLD : A_NORMAL));
    int visible = rows - 1;
    if (visible <= 0) return;
    int selected = -1;
    for (size_t i = 0; i < list->items.size(); ++i)
      if (list->items[i].state & LVIS_SELECTED) selected = static_cast<int>(i);
    int& top = scroll_[list];
    if (selected >= 0 && selected < top) top = selected;
    if (selected >= top + visible) top = selected - visible + 1;
    top = std::clamp(top, 0, std::max(0, static_cast<int>(list->items.size()) - visible));
    for (int line = 0; line < visible; ++line) {
      size_t index = static_cast<size_t>(top + line);
      if (index >= list->items.size()) break;
      const ListItem& item = list->items[index];
      attr_t attributes = item.state & LVIS_SELECTED ? A_REVERSE : A_NORMAL;
      Fill(row + 1 + line, column, width, attributes);
      for (size_t i = 0, x = 0; i < list->columns.size() && i < item.texts.size();
           x += static_cast<size_t>(widths[i]), ++i)
        Put(row + 1 + line, column + static_cast<int>(x), item.texts[i], widths[i] - 1, attributes);
    }
  }

  void DrawMessage(const CString& message) {
    int width = std::min(COLS - 2, std::max(Columns(message) + 4, 20));
    int inner = width - 4;
    std::vector<CString> lines;
    CString rest = message;
    while (!rest.IsEmpty()) {
      int take = 0, used = 0;
      while (take < rest.GetLength() && rest[take] != L'\n' && used + Columns(rest[take]) <= inner)
        used += Columns(rest[take++]);
      lines.push_back(rest.Left(take));
      rest = rest.Mid(take < rest.GetLength() && rest[take] == L'\n' ? take + 1 : std::max(1, take));
    }
    int rows = static_cast<int>(lines.size()) + 4;
    int top = std::max(0, (LINES - rows) / 2);
    int left = std::max(0, (COLS - width) / 2);
    Frame(top, left, rows, width, CString());
    for (size_t i = 0; i < lines.size(); ++i) Put(top + 1 + static_cast<int>(i), left + 2, lines[i], inner);
    okRow_ = top + rows - 2;
    okColumn_ = left + (width - 6) / 2;
    Put(okRow_, okColumn_, L"< OK >", 6, A_REVERSE);
    curs_set(0);
    refresh();
  }

  bool OkClicked() {
    MEVENT event;
    return getmouse(&event) == OK && event.y == okRow_ && event.x >= okColumn_ && event.x < okColumn_ + 6;
  }

  void FunctionKey(HWND dialog, int key) {
    switch (key) {
      case KEY_RESIZE: return;  // the next Draw lays the dialog out again
      case KEY_MOUSE: Mouse(dialog); return;
      case KEY_BTAB: PressKey(dialog, Key::shiftTab); return;
      case KEY_UP: PressKey(dialog, Key::up); return;
      case KEY_DOWN: PressKey(dialog, Key::down); return;
      case KEY_LEFT: PressKey(dialog, Key::left); return;
      case KEY_RIGHT: PressKey(dialog, Key::right); return;
      case KEY_HOME: PressKey(dialog, Key::home); return;
      case KEY_END: PressKey(dialog, Key::end); return;
      case KEY_PPAGE: PressKey(dialog, Key::pageUp); return;
      case KEY_NPAGE: PressKey(dialog, Key::pageDown); return;
      case KEY_BACKSPACE: PressKey(dialog, Key::backspace); return;
      case KEY_DC: PressKey(dialog, Key::del); return;
      case KEY_ENTER: PressKey(dialog, Key::enter); return;
      default: return;
    }
  }

  void Character(HWND dialog, wchar_t ch) {
    switch (ch) {
      case L'\t': PressKey(dialog, Key::tab); return;
      case L'\r':
      case L'\n': PressKey(dialog, Key::enter); return;
      case 27: PressKey(dialog, Key::escape); return;
      case 8:
      case 127: PressKey(dialog, Key::backspace); return;
      case L' ': PressKey(dialog, Key::space); return;
      default:
        if (ch >= L' ') TypeCharacter(dialog, ch);
    }
  }

  void Mouse(HWND dialog) {
    MEVENT event;
    if (getmouse(&event) != OK) return;
    for (const Placement& placement : layout_.controls) {
      int row = layout_.top + 1 + placement.row;
      int column = layout_.left + 1 + placement.column;
      if (!placement.control->visible || event.y < row || event.y >= row + placement.rows || event.x < column ||
          event.x >= column + placement.columns)
        continue;
      HWND control = placement.control;
      if (control->kind == Kind::listView) {
        if (event.y == row) return;  // the heading
        int item = scroll_[control] + event.y - row - 1;
        ClickRow(control, item < static_cast<int>(control->items.size()) ? item : -1);
        return;
      }
      ClickControl(control);
      return;
    }
  }

  int depth_ = 0;
  std::FILE* terminal_ = nullptr;
  SCREEN* screen_ = nullptr;
  HWND dialog_ = nullptr;
  Layout layout_;
  std::map<HWND, int> scroll_;
  int okRow_ = -1, okColumn_ = -1;
};

}  // namespace

std::unique_ptr<FrontEnd> MakeTtyFrontEnd() { return std::make_unique<TtyFrontEnd>(); }

}  // namespace standin
