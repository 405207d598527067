// The list view in report view. A change of an item's state, item data or
// label (not a sub-item's text) is reported to the parent with
// LVN_ITEMCHANGED, after the change.
#include <algorithm>

#include "window.h"

namespace {

bool IsList(HWND window) { return window != nullptr && window->kind == standin::Kind::listView; }

bool ValidItem(HWND list, int item) {
  return IsList(list) && item >= 0 && static_cast<size_t>(item) < list->items.size();
}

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

void ChangeState(HWND list, int item, UINT state, UINT mask) {
  standin::ListItem& entry = list->items[static_cast<size_t>(item)];
  UINT oldState = entry.state;
  UINT newState = (oldState & ~mask) | (state & mask);
  if (newState == oldState) return;
  entry.state = newState;
  NotifyChanged(list, item, LVIF_STATE, oldState, newState);
}

}  // namespace

namespace standin {

// One item selected and focused at a time: the others lose those states
// first, as the Windows list view reports it.
void SetListItemState(HWND list, int item, UINT state, UINT mask) {
  UINT exclusive = 0;
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) exclusive |= LVIS_FOCUSED;
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (list->style & LVS_SINGLESEL)) exclusive |= LVIS_SELECTED;
  if (exclusive != 0)
    for (size_t other = 0; other < list->items.size(); ++other)
      if (static_cast<int>(other) != item && ValidItem(list, static_cast<int>(other)))
        ChangeState(list, static_cast<int>(other), 0, exclusive);
  if (ValidItem(list, item)) ChangeState(list, item, state, mask);
}

}  // namespace standin

CListCtrl::~CListCtrl() = default;

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int) {
  if (!IsList(m_hWnd) || column < 0) return -1;
  size_t at = std::min(static_cast<size_t>(column), m_hWnd->columns.size());
  m_hWnd->columns.insert(m_hWnd->columns.begin() + static_cast<ptrdiff_t>(at), {heading, format, width});
  for (standin::ListItem& item : m_hWnd->items)
    if (item.texts.size() > at) item.texts.insert(item.texts.begin() + static_cast<ptrdiff_t>(at), CString());
  return static_cast<int>(at);
}

int CListCtrl::InsertItem(int item, LPCTSTR text) {
  if (!IsList(m_hWnd) || item < 0) return -1;
  size_t at = std::min(static_cast<size_t>(item), m_hWnd->items.size());
  standin::ListItem entry;
  entry.texts.push_back(text);
  m_hWnd->items.insert(m_hWnd->items.begin() + static_cast<ptrdiff_t>(at), entry);
  return static_cast<int>(at);
}

int CListCtrl::GetItemCount() const { return IsList(m_hWnd) ? static_cast<int>(m_hWnd->items.size()) : 0; }

BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
  if (!ValidItem(m_hWnd, item) || subItem < 0) return FALSE;
  standin::ListItem& entry = m_hWnd->items[static_cast<size_t>(item)];
  std::vector<CString>& texts = entry.texts;
  if (texts.size() <= static_cast<size_t>(subItem)) texts.resize(static_cast<size_t>(subItem) + 1);
  CString& slot = texts[static_cast<size_t>(subItem)];
  bool labelChanged = subItem == 0 && !(slot == text);
  slot = text;
  if (labelChanged) NotifyChanged(m_hWnd, item, LVIF_TEXT, entry.state, entry.state);
  return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  if (!ValidItem(m_hWnd, item) || subItem < 0) return CString();
  const std::vector<CString>& texts = m_hWnd->items[static_cast<size_t>(item)].texts;
  return static_cast<size_t>(subItem) < texts.size() ? texts[static_cast<size_t>(subItem)] : CString();
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  if (!ValidItem(m_hWnd, item)) return FALSE;
  standin::ListItem& entry = m_hWnd->items[static_cast<size_t>(item)];
  if (entry.data == data) return TRUE;
  entry.data = data;
  NotifyChanged(m_hWnd, item, LVIF_PARAM, entry.state, entry.state);
  return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
  return ValidItem(m_hWnd, item) ? m_hWnd->items[static_cast<size_t>(item)].data : 0;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  if (!IsList(m_hWnd) || item < -1 || (item >= 0 && !ValidItem(m_hWnd, item))) return FALSE;
  if (item >= 0) {
    standin::SetListItemState(m_hWnd, item, state, mask);
    return TRUE;
  }
  for (size_t each = 0; each < m_hWnd->items.size(); ++each) ChangeState(m_hWnd, static_cast<int>(each), state, mask);
  return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
  return ValidItem(m_hWnd, item) ? m_hWnd->items[static_cast<size_t>(item)].state & mask : 0;
}

int CListCtrl::GetNextItem(int item, int flags) const {
  if (!IsList(m_hWnd)) return -1;
  UINT wanted = (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0);
  for (size_t next = item < 0 ? 0 : static_cast<size_t>(item) + 1; next < m_hWnd->items.size(); ++next)
    if ((m_hWnd->items[next].state & wanted) == wanted) return static_cast<int>(next);
  return -1;
}

UINT CListCtrl::GetSelectedCount() const {
  UINT count = 0;
  if (IsList(m_hWnd))
    for (const standin::ListItem& item : m_hWnd->items)
      if (item.state & LVIS_SELECTED) ++count;
  return count;
}

DWORD CListCtrl::GetExtendedStyle() const { return IsList(m_hWnd) ? m_hWnd->extendedStyle : 0; }

DWORD CListCtrl::SetExtendedStyle(DWORD extendedStyle) {
  if (!IsList(m_hWnd)) return 0;
  DWORD previous = m_hWnd->extendedStyle;
  m_hWnd->extendedStyle = extendedStyle;
  return previous;
}
