// Typed collections over the untyped ones of afxcoll.h. Array entries are
// read by value and written with SetAt or Add.
#pragma once

#include <string_view>
#include <vector>

#include <standin/hashslots.h>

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

// A hash map from KEY to VALUE; keys are compared with ==, exactly. The
// entries lie in one array in the order added (standin/hashslots.h). A
// reference from operator[] holds until the next key is added.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_entries.size()); }
  BOOL IsEmpty() const { return m_entries.empty(); }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    if (m_entries.empty()) return FALSE;
    size_t slot = Probe(key, HashKey<ARG_KEY>(key));
    if (m_slots.Empty(slot)) return FALSE;
    value = m_entries[m_slots.Place(slot)].value;
    return TRUE;
  }
  // The value of key, a new value-initialised one when key is new.
  VALUE& operator[](ARG_KEY key) { return Place(key).value; }
  void SetAt(ARG_KEY key, ARG_VALUE value) { Place(key).value = value; }
  void RemoveAll() {
    std::vector<Entry>().swap(m_entries);
    m_slots.Clear();
  }

 private:
  struct Entry {
    KEY key;
    VALUE value;
  };

  size_t Probe(ARG_KEY key, UINT hash) const {
    return m_slots.Probe(hash, [&](size_t place) { return m_entries[place].key == key; });
  }
  Entry& Place(ARG_KEY key) {
    m_slots.MakeRoom(m_entries.size());
    UINT hash = HashKey<ARG_KEY>(key);
    size_t slot = Probe(key, hash);
    if (m_slots.Empty(slot)) {
      m_entries.push_back({KEY(key), VALUE()});
      m_slots.Fill(slot, hash, m_entries.size() - 1);
    }
    return m_entries[m_slots.Place(slot)];
  }

  std::vector<Entry> m_entries;
  standin::HashSlots m_slots;
};
