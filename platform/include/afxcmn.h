// The common controls: the list view.
#pragma once

#include "afxwin.h"

#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002

#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002

#define LVIF_TEXT 0x0001
#define LVIF_STATE 0x0008
#define LVIF_PARAM 0x0004

#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002

#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_FULLROWSELECT 0x00000020

#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)

typedef struct tagNMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;

// Operations on a list view in report view. Changing an item's state or its
// item data sends LVN_ITEMCHANGED to the parent; sub-item text does not.
class STANDIN_API CListCtrl : public CWnd {
 public:
  CListCtrl() = default;
  ~CListCtrl() override;

  int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  int InsertItem(int item, LPCTSTR text);
  int GetItemCount() const;
  BOOL SetItemText(int item, int subItem, LPCTSTR text);
  // The same for a CString, whose characters the item then shares.
  BOOL SetItemText(int item, int subItem, const CString& text);
  CString GetItemText(int item, int subItem) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  DWORD_PTR GetItemData(int item) const;
  // item -1 sets the state of every item.
  BOOL SetItemState(int item, UINT state, UINT mask);
  int GetNextItem(int item, int flags) const;
  UINT GetSelectedCount() const;
  DWORD GetExtendedStyle() const;
  DWORD SetExtendedStyle(DWORD extendedStyle);
};
