// Typed collections over the untyped ones of afxcoll.h. Array entries are
// read by value and written with SetAt or Add.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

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
// entries lie in one array in the order added, found by open addressing
// over a power-of-two table of slots probed in line: a look-up reads a slot
// or two and one entry, not a chain of nodes spread over the heap. A
// reference from operator[] holds until the next key is added.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_entries.size()); }
  BOOL IsEmpty() const { return m_entries.empty(); }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    if (m_entries.empty()) return FALSE;
    ULONGLONG slot = m_slots[Probe(key, HashKey<ARG_KEY>(key))];
    if (slot == 0) return FALSE;
    value = EntryOf(slot).value;
    return TRUE;
  }
  // The value of key, a new value-initialised one when key is new.
  VALUE& operator[](ARG_KEY key) { return Place(key).value; }
  void SetAt(ARG_KEY key, ARG_VALUE value) { Place(key).value = value; }
  void RemoveAll() {
    std::vector<Entry>().swap(m_entries);
    std::vector<ULONGLONG>().swap(m_slots);
  }

 private:
  struct Entry {
    KEY key;
    VALUE value;
  };

  // A slot is empty (0) or holds its entry's hash in its upper half and
  // the entry's place plus one in its lower half.
  static ULONGLONG SlotOf(UINT hash, size_t place) { return (ULONGLONG{hash} << 32) | (place + 1); }
  const Entry& EntryOf(ULONGLONG slot) const { return m_entries[(slot & 0xffffffff) - 1]; }

  // The slot of key's entry, or the empty one where it would go.
  size_t Probe(ARG_KEY key, UINT hash) const {
    size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    for (; m_slots[at] != 0; at = (at + 1) & mask)
      if (m_slots[at] >> 32 == hash && EntryOf(m_slots[at]).key == key) break;
    return at;
  }
  Entry& Place(ARG_KEY key) {
    if (2 * (m_entries.size() + 1) > m_slots.size()) Grow();
    UINT hash = HashKey<ARG_KEY>(key);
    size_t at = Probe(key, hash);
    if (m_slots[at] == 0) {
      m_entries.push_back({KEY(key), VALUE()});
      m_slots[at] = SlotOf(hash, m_entries.size() - 1);
    }
    return m_entries[(m_slots[at] & 0xffffffff) - 1];
  }
  void Grow() {
    std::vector<ULONGLONG> slots(m_slots.empty() ? 16 : 2 * m_slots.size());
    size_t mask = slots.size() - 1;
    for (ULONGLONG slot : m_slots) {
      if (slot == 0) continue;
      size_t at = (slot >> 32) & mask;
      while (slots[at] != 0) at = (at + 1) & mask;
      slots[at] = slot;
    }
    m_slots.swap(slots);
  }

  std::vector<Entry> m_entries;
  std::vector<ULONGLONG> m_slots;
};
