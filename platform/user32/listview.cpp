// The list view in report view. A change of an item's state, item data or
// label (not a sub-item's text) is reported to the parent with
// LVN_ITEMCHANGED, after the change. Its keys move the selection; it paints
// a heading and the rows it has room for, saying when some are out of view.
#include <algorithm>
#include <set>
#include <vector>

#include "controls.h"

namespace {

// Holds the rows of a report list, answers keys, clicks and the wheel, and paints what fits. A
// row's state bits are mirrored in two ordered sets, selectedRows and focusedRows, so that finding
// or counting such rows needs no walk over the items; the two must change together. Keys, clicks
// and the calls on CListCtrl that name a row go through SetListItemState, which takes exclusive
// states from other rows and then has ChangeState update, redraw and notify. Scrolling ends in
// ScrollTo, which keeps topRow in range.
bool IsList(const HWND__* window) { return window != nullptr && window->kind == standin::Kind::listView; }

// Tests the window first, so a null handle or another kind of control gives false before the items
// are touched.
bool ValidItem(const HWND__* list, int item) {
  return IsList(list) && item >= 0 && static_cast<size_t>(item) < list->items.size();
}

// The row must exist, as its data is read here. For a change of label or data the callers pass the
// same state as old and new.
void NotifyChanged(HWND list, int item, UINT changed, UINT oldState, UINT newState) {
  NMLISTVIEW notify{};
  notify.hdr.code = LVN_ITEMCHANGED;
  notify.iItem = item;
  notify.iSubItem = 0;
  notify.uChanged = changed;
  notify.uOldState = oldState;
  notify.uNewState = newState;
  notify.lParam = static_cast<LPARAM>(list->items[static_cast<size_t>(item)].data);
  standin::SendNotify(list, &notify.hdr);
}

void Keep(std::set<int>& rows, int row, bool holds) {
  if (holds)
    rows.insert(row);
  else
    rows.erase(row);
}

// Bits outside mask keep their value: with focused as 1 and selected as 2, old state 3, state 0
// and mask 2 give 1, so the row loses the selection and keeps the focus. The caller must have
// checked the row.
void ChangeState(HWND list, int item, UINT state, UINT mask) {
  standin::ListItem& entry = list->items[static_cast<size_t>(item)];
  UINT oldState = entry.state;
  UINT newState = (oldState & ~mask) | (state & mask);
  if (newState == oldState) return;
  // The bits and both sets are brought up to date before anyone is told, so a handler that queries
  // the list sees the new state. The entry reference is not used after the reports, since a
  // handler that inserts rows could move the items.
  entry.state = newState;
  Keep(list->selectedRows, item, newState & LVIS_SELECTED);
  Keep(list->focusedRows, item, newState & LVIS_FOCUSED);
  standin::Changed(list, standin::Change::itemState, item);
  NotifyChanged(list, item, LVIF_STATE, oldState, newState);
}

// With several rows selected this is the topmost, as the set is in row order.
int SelectedRow(const HWND__* list) { return list->selectedRows.empty() ? -1 : *list->selectedRows.begin(); }

// An item inserted at row: the rows from there on move down one.
void MoveDown(std::set<int>& rows, int row) {
  // Nothing held at or below the new row, as when appending, so the set need not be rebuilt.
  if (rows.empty() || *rows.rbegin() < row) return;
  std::set<int> moved;
  // Keys of a set cannot be changed in place, so a new one is built. The order is kept, which
  // makes the end the right hint: {1, 3} with an insertion at 2 becomes {1, 4}.
  for (int each : rows) moved.insert(moved.end(), each >= row ? each + 1 : each);
  rows.swap(moved);
}

// The first row after item whose state holds every bit of wanted.
int NextRowWith(HWND list, int item, UINT wanted) {
  // When both states are wanted, a focused row counts just if it is in the selected set too.
  if (wanted & LVIS_FOCUSED) {
    for (auto next = list->focusedRows.upper_bound(item); next != list->focusedRows.end(); ++next)
      if (!(wanted & LVIS_SELECTED) || list->selectedRows.count(*next) != 0) return *next;
    return -1;
  }
  if (wanted & LVIS_SELECTED) {
    auto next = list->selectedRows.upper_bound(item);
    return next == list->selectedRows.end() ? -1 : *next;
  }
  // With no state wanted this is simply the next row: -1 gives row 0, and the last row gives -1.
  return item < static_cast<int>(list->items.size()) - 1 ? item + 1 : -1;
}

void ScrollTo(HWND list, int top) {
  int count = static_cast<int>(list->items.size());
  // The last page stays full: 10 rows with 4 to a page allow a top of 6 at most. A list shorter
  // than a page stays at 0.
  top = std::clamp(top, 0, std::max(0, count - standin::RowsPerPage(list)));
  if (top == list->topRow) return;
  list->topRow = top;
  standin::Changed(list, standin::Change::scroll);
}

// The view moves only as far as it takes to show the row.
void ScrollIntoView(HWND list, int row) {
  // With 4 rows to a page and top 2, rows 2 to 5 show: row 7 moves the top to 4, row 1 moves it to
  // 1. Row -1, for no selection, passes both tests and leaves just the clamping.
  int rows = standin::RowsPerPage(list), top = list->topRow;
  if (row >= 0 && row < top) top = row;
  if (row >= top + rows) top = row - rows + 1;
  ScrollTo(list, top);  // clamped: a list that grew shorter shows its end
}

// Column widths in proportion to the columns' own, the last taking the rest.
std::vector<int> ColumnWidths(const HWND__* list, int width) {
  int total = 0;
  for (const standin::ListColumn& column : list->columns) total += std::max(1, column.width);
  std::vector<int> widths;
  int used = 0;
  for (size_t i = 0; i < list->columns.size(); ++i) {
    // Columns of 100 and 200 in 30 cells get 10 and 20. The division rounds down, and the last
    // column takes up the cells this leaves over.
    int w =
        i + 1 == list->columns.size() ? width - used : std::max(1, list->columns[i].width) * width / std::max(1, total);
    widths.push_back(std::max(0, w));
    used += widths.back();
  }
  return widths;
}

// One line of texts, each cut to its column with a cell to spare.
void PaintLine(standin::Canvas& canvas, int row, int column, const std::vector<int>& widths,
               const std::vector<CString>& texts, unsigned style) {
  // The step adds the width of the column just painted before i moves on, so that order matters. A
  // row with fewer texts than columns leaves the rest as filled.
  for (size_t i = 0; i < widths.size() && i < texts.size(); column += widths[i], ++i)
    canvas.Put(row, column, standin::Fitted(texts[i], widths[i] - 1), style);
}

class ListView : public standin::ControlClass {
 public:
  void OnKey(HWND list, standin::Key key) const override {
    using standin::Key;
    int count = static_cast<int>(list->items.size());
    // The clamp at the end needs an upper bound of at least 0, which an empty list would not give.
    if (count == 0) return;
    // With no row selected the arrows move from the focused row, as a
    // click beside the rows leaves the focus where it was.
    int row = SelectedRow(list);
    if (row < 0 && !list->focusedRows.empty()) row = *list->focusedRows.begin();
    switch (key) {
      // The moves may overshoot, since the row is clamped afterwards: page down from row 8 of 10
      // with 4 to a page gives 12, then 9. Without a starting row, up, down and the page keys go
      // to row 0.
      case Key::up: row = row < 0 ? 0 : row - 1; break;
      case Key::down: row = row < 0 ? 0 : row + 1; break;
      case Key::pageUp: row = row < 0 ? 0 : row - standin::RowsPerPage(list); break;
      case Key::pageDown: row = row < 0 ? 0 : row + standin::RowsPerPage(list); break;
      case Key::home: row = 0; break;
      case Key::end: row = count - 1; break;
      default: return;
    }
    standin::SetListItemState(list, std::clamp(row, 0, count - 1), LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
  }

  // The heading takes the first line; below the last row is beside the rows.
  void OnClick(HWND list, int row, int) const override {
    // Row 0 is the heading, and ClickControl passes -1 for a click without a position. Both just
    // give the list the focus.
    if (row <= 0) {
      standin::SetFocusTo(list);
      return;
    }
    int item = list->topRow + row - 1;
    standin::ClickRow(list, item < static_cast<int>(list->items.size()) ? item : -1);
  }

  // Three rows for a notch, positive towards the end of the list. The selection stays where it is,
  // even out of view.
  void OnWheel(HWND list, int notches) const override { ScrollTo(list, list->topRow + 3 * notches); }
  void OnShown(HWND list) const override { ScrollIntoView(list, SelectedRow(list)); }

  // Reading the first text is sound because InsertItem gives each row a label. The second may be
  // missing and is then described as empty.
  void Describe(const HWND__* list, std::vector<standin::DescriptionLine>& lines) const override {
    for (size_t row = 0; row < list->items.size(); ++row) {
      const standin::ListItem& item = list->items[row];
      CString index;
      index.Format(L"%zu", row);
      standin::DescriptionLine line{L"row", index, item.texts[0], item.texts.size() > 1 ? item.texts[1] : CString()};
      if (item.state & LVIS_SELECTED) line.push_back(L"selected");
      lines.push_back(line);
    }
    ControlClass::Describe(list, lines);
  }
  void Texts(const HWND__* list, std::vector<CString>& texts) const override {
    ControlClass::Texts(list, texts);
    for (const standin::ListColumn& column : list->columns) texts.push_back(column.heading);
    for (const standin::ListItem& item : list->items) texts.insert(texts.end(), item.texts.begin(), item.texts.end());
  }

  // The selection shows in reverse video while the list has the focus, and
  // underlined without it, as Windows greys it.
  void Paint(const HWND__* list, standin::Canvas& canvas, const standin::Rect& area, bool focused) const override {
    using standin::Rect;
    Rect shown = area.Intersect(canvas.Clip());
    if (shown.Empty()) return;
    // Widths are shared out over the cells up to the clip's right edge, so a list cut off on the
    // right squeezes its columns instead of losing the last ones.
    std::vector<int> widths = ColumnWidths(list, shown.Right() - area.column);
    unsigned heading = standin::underline | (focused ? standin::bold : standin::plain);
    canvas.Fill({area.row, area.column, 1, area.columns}, heading);
    std::vector<CString> headings;
    for (const standin::ListColumn& column : list->columns) headings.push_back(column.heading);
    PaintLine(canvas, area.row, area.column, widths, headings, heading);

    int count = static_cast<int>(list->items.size());
    // Taken from the height really visible, less the heading's line, so it can differ from
    // RowsPerPage, which goes by the control's own size.
    int rows = std::max(1, shown.Bottom() - area.row - 1), top = list->topRow;
    unsigned selection = focused ? standin::reverse : standin::underline;
    for (int line = 0; line < rows && top + line < count; ++line) {
      const standin::ListItem& item = list->items[static_cast<size_t>(top + line)];
      bool selected = (item.state & LVIS_SELECTED) != 0;
      unsigned style = standin::Enabled(list, selected ? selection : standin::plain);
      canvas.Fill({area.row + 1 + line, area.column, 1, area.columns}, style);
      PaintLine(canvas, area.row + 1 + line, area.column, widths, item.texts, style);
      if (selected && focused) canvas.PlaceCursor(area.row + 1 + line, area.column);
    }
    // Rows are counted from 1 for the reader: top 4 with 3 lines of 10 rows shows 5-7/10. It is
    // put on after the headings because it covers the end of their line.
    if (top > 0 || top + rows < count) {
      // Rows out of view: which ones are shown, at the heading's end.
      CString range;
      range.Format(L" %d-%d/%d ", top + 1, std::min(count, top + rows), count);
      canvas.Put(area.row, shown.Right() - standin::CellWidth(range), range, heading);
    }
    // With no selected row in view the cursor goes to the heading's start, so a focused list still
    // has one.
    if (focused && !canvas.HasCursor()) canvas.PlaceCursor(area.row, area.column);
  }
};

}  // namespace

namespace standin {

// A negative row means beside the rows: the selection is dropped, but the focused row keeps its
// state, and the arrow keys start from there.
void ClickRow(HWND list, int row) {
  if (!Takes(list)) return;
  SetFocusTo(list);
  if (row < 0) {
    // A copy: each change takes its row out of the set.
    std::vector<int> selected(list->selectedRows.begin(), list->selectedRows.end());
    for (int each : selected) SetListItemState(list, each, 0, LVIS_SELECTED);
    return;
  }
  SetListItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// One instance serves all lists, which works because the class has no fields; what differs between
// lists is kept in their HWND__.
const ControlClass& ListViewClass() {
  static const ListView instance;
  return instance;
}

// One item selected and focused at a time: the others lose those states
// first, as the Windows list view reports it.
void SetListItemState(HWND list, int item, UINT state, UINT mask) {
  // The focus belongs to one row in any list, the selection just under LVS_SINGLESEL. Clearing a
  // state, or naming it in state but not in mask, takes nothing from other rows.
  UINT exclusive = 0;
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) exclusive |= LVIS_FOCUSED;
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (list->style & LVS_SINGLESEL)) exclusive |= LVIS_SELECTED;
  if (exclusive != 0) {
    // Only the rows holding those states change, in row order.
    std::set<int> others;
    if (exclusive & LVIS_SELECTED) others = list->selectedRows;
    if (exclusive & LVIS_FOCUSED) others.insert(list->focusedRows.begin(), list->focusedRows.end());
    // The row itself is left out, or setting a state it already has would be reported as lost and
    // gained again. The rest are gathered in a set of their own because ChangeState edits the
    // list's sets. If row 2 holds both states and row 5 of a single-selection list gets them, row
    // 2 loses both in one report, then row 5 gains them.
    others.erase(item);
    for (int other : others) ChangeState(list, other, 0, exclusive);
  }
  if (!ValidItem(list, item)) return;
  ChangeState(list, item, state, mask);
  // Runs even if the row was already selected, so selecting it again brings it back into view.
  // Moving the focus alone does not scroll.
  if (state & mask & LVIS_SELECTED) ScrollIntoView(list, item);
}

// One line goes to the heading: 5 shown lines hold 4 rows. At least 1, so that the page keys move
// even in a list one line high.
int RowsPerPage(const HWND__* list) { return std::max(1, list->shownRows - 1); }

}  // namespace standin

CListCtrl::~CListCtrl() = default;

// A position past the end appends, so the caller should use the returned index, not the one it
// asked for.
int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int) {
  if (!IsList(m_hWnd) || column < 0) return -1;
  size_t at = std::min(static_cast<size_t>(column), m_hWnd->columns.size());
  m_hWnd->columns.insert(m_hWnd->columns.begin() + static_cast<ptrdiff_t>(at), {heading, format, width});
  // Texts from the new column on move right: {a, b} with a column put in at 1 becomes {a, empty,
  // b}. Shorter rows need nothing, as a missing text reads as empty.
  for (standin::ListItem& item : m_hWnd->items)
    if (item.texts.size() > at) item.texts.insert(item.texts.begin() + static_cast<ptrdiff_t>(at), CString());
  standin::Changed(m_hWnd, standin::Change::columns);
  return static_cast<int>(at);
}

int CListCtrl::InsertItem(int item, LPCTSTR text) {
  if (!IsList(m_hWnd) || item < 0) return -1;
  size_t at = std::min(static_cast<size_t>(item), m_hWnd->items.size());
  standin::ListItem entry;
  entry.texts.push_back(text);
  m_hWnd->items.insert(m_hWnd->items.begin() + static_cast<ptrdiff_t>(at), entry);
  // Both sets hold row numbers, so they must follow the items before the insertion is reported;
  // otherwise the selection would point at the wrong rows.
  MoveDown(m_hWnd->selectedRows, static_cast<int>(at));
  MoveDown(m_hWnd->focusedRows, static_cast<int>(at));
  standin::Changed(m_hWnd, standin::Change::items, static_cast<int>(at));
  return static_cast<int>(at);
}

int CListCtrl::GetItemCount() const { return IsList(m_hWnd) ? static_cast<int>(m_hWnd->items.size()) : 0; }

BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) { return SetItemText(item, subItem, CString(text)); }

BOOL CListCtrl::SetItemText(int item, int subItem, const CString& text) {
  if (!ValidItem(m_hWnd, item) || subItem < 0) return FALSE;
  standin::ListItem& entry = m_hWnd->items[static_cast<size_t>(item)];
  std::vector<CString>& texts = entry.texts;
  // Grows the row just as far as needed: sub-item 3 on a row with a label alone makes four texts,
  // the two between them empty.
  if (texts.size() <= static_cast<size_t>(subItem)) texts.resize(static_cast<size_t>(subItem) + 1);
  CString& slot = texts[static_cast<size_t>(subItem)];
  // Compared before the slot is overwritten, as the old label is gone afterwards.
  bool labelChanged = subItem == 0 && !(slot == text);
  slot = text;
  standin::Changed(m_hWnd, standin::Change::items, item);
  if (labelChanged) NotifyChanged(m_hWnd, item, LVIF_TEXT, entry.state, entry.state);
  return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  if (!ValidItem(m_hWnd, item) || subItem < 0) return CString();
  const std::vector<CString>& texts = m_hWnd->items[static_cast<size_t>(item)].texts;
  return static_cast<size_t>(subItem) < texts.size() ? texts[static_cast<size_t>(subItem)] : CString();
}

// Setting the same value again succeeds without a notification. The parent is told, but no redraw
// is asked for, since painting does not use the data.
BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  if (!ValidItem(m_hWnd, item)) return FALSE;
  standin::ListItem& entry = m_hWnd->items[static_cast<size_t>(item)];
  if (entry.data == data) return TRUE;
  entry.data = data;
  NotifyChanged(m_hWnd, item, LVIF_PARAM, entry.state, entry.state);
  return TRUE;
}

// A row that does not exist also gives 0, so a caller that stores 0 cannot tell the two apart.
DWORD_PTR CListCtrl::GetItemData(int item) const {
  return ValidItem(m_hWnd, item) ? m_hWnd->items[static_cast<size_t>(item)].data : 0;
}

// Item -1 stands for all rows: each that really changes is reported on its own, in row order, and
// the view does not scroll.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  if (!IsList(m_hWnd) || item < -1 || (item >= 0 && !ValidItem(m_hWnd, item))) return FALSE;
  if (item >= 0) {
    standin::SetListItemState(m_hWnd, item, state, mask);
    return TRUE;
  }
  for (size_t each = 0; each < m_hWnd->items.size(); ++each) ChangeState(m_hWnd, static_cast<int>(each), state, mask);
  return TRUE;
}

// Start with -1 and pass each result back in until -1 returns: with rows 2 and 5 selected,
// LVNI_SELECTED gives 2, 5, then -1. Flags given together must both hold for the row.
int CListCtrl::GetNextItem(int item, int flags) const {
  if (!IsList(m_hWnd)) return -1;
  UINT wanted = (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0);
  return NextRowWith(m_hWnd, item < 0 ? -1 : item, wanted);
}

UINT CListCtrl::GetSelectedCount() const { return IsList(m_hWnd) ? static_cast<UINT>(m_hWnd->selectedRows.size()) : 0; }

DWORD CListCtrl::GetExtendedStyle() const { return IsList(m_hWnd) ? m_hWnd->extendedStyle : 0; }

// Replaces the whole set of styles, so a caller that wants to add one must combine it with
// GetExtendedStyle first.
DWORD CListCtrl::SetExtendedStyle(DWORD extendedStyle) {
  if (!IsList(m_hWnd)) return 0;
  DWORD previous = m_hWnd->extendedStyle;
  m_hWnd->extendedStyle = extendedStyle;
  standin::Changed(m_hWnd, standin::Change::shown);
  return previous;
}
