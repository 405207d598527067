// Collections: CPtrArray and CStringArray. Indexed access outside 0..size-1
// throws CInvalidArgException*.
#pragma once

#include <vector>

#include "afxexcept.h"

// Two growable arrays, one of untyped pointers and one of strings, each keeping its items in a
// std::vector behind signed sizes and indexes. Element reads and writes in both pass through
// CheckedIndex before they touch the vector. The pointer array holds bare addresses and owns
// nothing they point to, while the string array owns its strings.
class STANDIN_API CPtrArray : public CObject {
 public:
  ~CPtrArray() override;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  // Three items give 2 and none give -1, so a signed loop up to and including this bound skips an
  // empty array.
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return m_items.empty(); }
  // Growing fills with null; shrinking drops the entries past the new size.
  void SetSize(INT_PTR newSize);
  // Forgets the addresses without deleting what they point to; freeing that is left to the caller.
  void RemoveAll() { m_items.clear(); }

  void* GetAt(INT_PTR index) const { return m_items[CheckedIndex(index)]; }
  void SetAt(INT_PTR index, void* item) { m_items[CheckedIndex(index)] = item; }
  // The reference points into the vector's storage, so it must not be kept across a call that adds
  // or removes items.
  void*& ElementAt(INT_PTR index) { return m_items[CheckedIndex(index)]; }
  void* operator[](INT_PTR index) const { return GetAt(index); }
  void*& operator[](INT_PTR index) { return ElementAt(index); }

  INT_PTR Add(void* item);
  void InsertAt(INT_PTR index, void* item);
  void RemoveAt(INT_PTR index, INT_PTR count = 1);

 private:
  // The vector's own operator[] checks nothing, so the accessors rely on this for the range; a
  // bare cast would turn -1 into a huge size_t.
  size_t CheckedIndex(INT_PTR index) const;

  std::vector<void*> m_items;
};

class STANDIN_API CStringArray : public CObject {
 public:
  ~CStringArray() override;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return m_items.empty(); }
  void SetSize(INT_PTR newSize);
  void RemoveAll() { m_items.clear(); }

  // Refers to the stored string without copying it; copy it before changing the array's size.
  const CString& GetAt(INT_PTR index) const { return m_items[CheckedIndex(index)]; }
  void SetAt(INT_PTR index, LPCTSTR item) { m_items[CheckedIndex(index)] = item; }
  CString& ElementAt(INT_PTR index) { return m_items[CheckedIndex(index)]; }
  const CString& operator[](INT_PTR index) const { return GetAt(index); }
  // Chosen on any non-const array, even for a plain read.
  CString& operator[](INT_PTR index) { return ElementAt(index); }

  INT_PTR Add(const CString& item);
  void InsertAt(INT_PTR index, const CString& item);
  void RemoveAt(INT_PTR index, INT_PTR count = 1);

 private:
  size_t CheckedIndex(INT_PTR index) const;

  std::vector<CString> m_items;
};
