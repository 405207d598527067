// Typed collections over the untyped ones of afxcoll.h. Array entries are
// read by value and written with SetAt or Add.
#pragma once

#include <string_view>
#include <type_traits>
#include <unordered_map>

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

// The hash of a key, as MFC names it; strings hash their characters, so
// keys that differ in letter case are different keys.
template <class ARG_KEY>
UINT HashKey(ARG_KEY key) {
  return static_cast<UINT>(std::hash<ARG_KEY>{}(key));
}

template <>
inline UINT HashKey<LPCWSTR>(LPCWSTR key) {
  return static_cast<UINT>(std::hash<std::wstring_view>{}(key == nullptr ? L"" : key));
}

// A hash map from KEY to VALUE; keys are compared with ==, exactly.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_items.size()); }
  BOOL IsEmpty() const { return m_items.empty(); }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    auto found = m_items.find(key);
    if (found == m_items.end()) return FALSE;
    value = found->second;
    return TRUE;
  }
  // The value of key, a new value-initialised one when key is new.
  VALUE& operator[](ARG_KEY key) { return m_items[KEY(key)]; }
  void SetAt(ARG_KEY key, ARG_VALUE value) { m_items[KEY(key)] = value; }
  void RemoveAll() { m_items.clear(); }

 private:
  // Lookup takes the argument type as it is, without making a KEY of it.
  struct Hash {
    using is_transparent = void;
    size_t operator()(ARG_KEY key) const { return HashKey<ARG_KEY>(key); }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(const KEY& a, const KEY& b) const { return a == b; }
    bool operator()(ARG_KEY a, const KEY& b) const requires(!std::is_same_v<KEY, ARG_KEY>) { return b == a; }
  };

  std::unordered_map<KEY, VALUE, Hash, Equal> m_items;
};
