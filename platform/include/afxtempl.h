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

// A hash map from KEY to VALUE; keys are compared with ==, exactly. Open
// addressing over a power-of-two table probed in line: a look-up reads a
// slot or two, not a chain of nodes spread over the heap. A reference from
// operator[] holds until the next key is added.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  INT_PTR GetCount() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    if (m_count == 0) return FALSE;
    const Slot& slot = m_slots[Probe(key, HashKey<ARG_KEY>(key))];
    if (!slot.used) return FALSE;
    value = slot.value;
    return TRUE;
  }
  // The value of key, a new value-initialised one when key is new.
  VALUE& operator[](ARG_KEY key) { return Place(key).value; }
  void SetAt(ARG_KEY key, ARG_VALUE value) { Place(key).value = value; }
  void RemoveAll() {
    std::vector<Slot>().swap(m_slots);
    m_count = 0;
  }

 private:
  struct Slot {
    bool used = false;
    UINT hash = 0;
    KEY key{};
    VALUE value{};
  };

  // The slot holding key, or the empty one where it would go.
  size_t Probe(ARG_KEY key, UINT hash) const {
    size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    while (m_slots[at].used && !(m_slots[at].hash == hash && m_slots[at].key == key)) at = (at + 1) & mask;
    return at;
  }
  Slot& Place(ARG_KEY key) {
    if (2 * (m_count + 1) > static_cast<INT_PTR>(m_slots.size())) Grow();
    UINT hash = HashKey<ARG_KEY>(key);
    Slot& slot = m_slots[Probe(key, hash)];
    if (!slot.used) {
      slot.used = true;
      slot.hash = hash;
      slot.key = KEY(key);
      m_count++;
    }
    return slot;
  }
  void Grow() {
    std::vector<Slot> slots(m_slots.empty() ? 16 : 2 * m_slots.size());
    size_t mask = slots.size() - 1;
    for (Slot& slot : m_slots) {
      if (!slot.used) continue;
      size_t at = slot.hash & mask;
      while (slots[at].used) at = (at + 1) & mask;
      slots[at] = std::move(slot);
    }
    m_slots.swap(slots);
  }

  std::vector<Slot> m_slots;
  INT_PTR m_count = 0;
};
