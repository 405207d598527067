// CPtrArray and CStringArray.
#include <afxcoll.h>

namespace {

// Both arrays forward to four shared templates, which work on the array's own m_items and throw
// CInvalidArgException for an argument out of range before anything changes. Signed MFC indexes
// are tested for being negative before they are cast to size_t, so the container never sees a
// wrapped value.
template <class Items>
size_t Checked(const Items& items, INT_PTR index) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) AfxThrowInvalidArgException();
  return static_cast<size_t>(index);
}

template <class Items>
void Resize(Items& items, INT_PTR newSize) {
  // Without this test, -1 would be cast to an enormous size.
  if (newSize < 0) AfxThrowInvalidArgException();
  items.resize(static_cast<size_t>(newSize));
}

// Inserting at the size appends, as MFC allows; further out is an error.
template <class Items, class Item>
void Insert(Items& items, INT_PTR index, const Item& item) {
  if (index < 0 || static_cast<size_t>(index) > items.size()) AfxThrowInvalidArgException();
  items.insert(items.begin() + index, item);
}

// The range must fit entirely: with five items, index 3 and count 2 pass, while count 3 throws
// instead of removing two.
template <class Items>
void Remove(Items& items, INT_PTR index, INT_PTR count) {
  if (index < 0 || count < 0 || static_cast<size_t>(index + count) > items.size()) AfxThrowInvalidArgException();
  items.erase(items.begin() + index, items.begin() + index + count);
}

}  // namespace

CPtrArray::~CPtrArray() = default;
void CPtrArray::SetSize(INT_PTR newSize) { Resize(m_items, newSize); }
size_t CPtrArray::CheckedIndex(INT_PTR index) const { return Checked(m_items, index); }
void CPtrArray::InsertAt(INT_PTR index, void* item) { Insert(m_items, index, item); }
// Only the pointers go; what they point to stays the caller's to free.
void CPtrArray::RemoveAt(INT_PTR index, INT_PTR count) { Remove(m_items, index, count); }

INT_PTR CPtrArray::Add(void* item) {
  m_items.push_back(item);
  // The last index is the new item's: 0 for the first Add.
  return GetUpperBound();
}

CStringArray::~CStringArray() = default;
void CStringArray::SetSize(INT_PTR newSize) { Resize(m_items, newSize); }
size_t CStringArray::CheckedIndex(INT_PTR index) const { return Checked(m_items, index); }
void CStringArray::InsertAt(INT_PTR index, const CString& item) { Insert(m_items, index, item); }
void CStringArray::RemoveAt(INT_PTR index, INT_PTR count) { Remove(m_items, index, count); }

INT_PTR CStringArray::Add(const CString& item) {
  m_items.push_back(item);
  return GetUpperBound();
}
