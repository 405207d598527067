// Typed pointer collections over the untyped ones of afxcoll.h. Entries are
// read by value and written with SetAt or Add.
#pragma once

#include "afxcoll.h"

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
  void SetAt(INT_PTR index, TYPE item) { BASE_CLASS::SetAt(index, item); }
  TYPE operator[](INT_PTR index) const { return GetAt(index); }
  INT_PTR Add(TYPE item) { return BASE_CLASS::Add(item); }
  void InsertAt(INT_PTR index, TYPE item) { BASE_CLASS::InsertAt(index, item); }
};
