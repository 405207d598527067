// Where the entries of a hash map lie: open addressing over a power-of-two
// table of slots probed in line, kept beside an array of entries that the
// map owns in the order added. A slot is empty (0) or holds its entry's
// hash in its upper half and the entry's place plus one in its lower half,
// so a look-up reads a slot or two, and an entry only where the hashes
// match, not a chain of nodes spread over the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace standin {

class HashSlots {
 public:
  // The slot of the entry of this hash that matches (matches(place) is
  // true), or the empty slot where such an entry would go.
  template <class Matches>
  size_t Probe(uint32_t hash, Matches matches) const {
    size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    for (; slots_[at] != 0; at = (at + 1) & mask)
      if (slots_[at] >> 32 == hash && matches(Place(at))) break;
    return at;
  }
  bool Empty(size_t slot) const { return slots_[slot] == 0; }
  size_t Place(size_t slot) const { return (slots_[slot] & 0xffffffff) - 1; }
  void Fill(size_t slot, uint32_t hash, size_t place) { slots_[slot] = (uint64_t{hash} << 32) | (place + 1); }

  // Room for one more entry than count, at most half the slots taken;
  // slots found before are no longer valid once it grows.
  void MakeRoom(size_t count) {
    if (2 * (count + 1) <= slots_.size()) return;
    std::vector<uint64_t> slots(slots_.empty() ? 16 : 2 * slots_.size());
    size_t mask = slots.size() - 1;
    for (uint64_t slot : slots_) {
      if (slot == 0) continue;
      size_t at = (slot >> 32) & mask;
      while (slots[at] != 0) at = (at + 1) & mask;
      slots[at] = slot;
    }
    slots_.swap(slots);
  }
  void Clear() { std::vector<uint64_t>().swap(slots_); }

 private:
  std::vector<uint64_t> slots_;
};

}  // namespace standin
