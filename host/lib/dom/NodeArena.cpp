// The memory a document's nodes live in.
#include <Dom.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

static_assert(sizeof(void*) == 8, "a link is the low half of an address");

namespace {

constexpr uintptr_t areaSize = NodeArena::regionSize / 2;
// The region is reserved whole and made usable a step at a time, so that a
// document takes from the system only what it uses.
constexpr size_t commitStep = 1 << 20;
// From this size the room a block moved out of goes back to the system.
constexpr size_t abandonedGivenBack = 64 * 1024;

// What the region's first bytes, where no node lies, say of it when its
// document goes.
struct RegionHead {
  bool reusable;
};

// Each thread keeps the region of the last small document it freed for the
// next one: definition files are parsed one after another, each into a
// document of its own, so that only the first costs the system's calls.
// Without a destructor it stays usable by documents freed at exit, and goes
// with the process.
thread_local char* spareRegion = nullptr;
// The region operator new gave the document being made, for its arena.
thread_local char* madeDocumentRegion = nullptr;

char* AlignUp(char* at, size_t alignment) {
  auto address = reinterpret_cast<uintptr_t>(at);
  return reinterpret_cast<char*>((address + alignment - 1) & ~(uintptr_t{alignment} - 1));
}

void MakeUsable(char* from, char* to) {
  if (mprotect(from, static_cast<size_t>(to - from), PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
}

// Mapped twice as large, without access, and cut to the aligned part; only
// the first step of each area is usable at first.
char* NewRegion() {
  size_t size = NodeArena::regionSize;
  void* mapped = mmap(nullptr, 2 * size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto from = reinterpret_cast<uintptr_t>(mapped);
  uintptr_t start = (from + size - 1) & ~(size - 1);
  if (start != from) munmap(mapped, start - from);
  munmap(reinterpret_cast<void*>(start + size), from + size - start);
  auto* region = reinterpret_cast<char*>(start);
  try {
    MakeUsable(region, region + commitStep);
    MakeUsable(region + areaSize, region + areaSize + commitStep);
  } catch (...) {
    munmap(region, size);
    throw;
  }
  return region;
}

void FreeRegion(char* region) { munmap(region, NodeArena::regionSize); }

}  // namespace

void* NodeArena::AllocateDocument(size_t size) {
  static_assert(documentOffset % alignof(std::max_align_t) == 0 && documentOffset >= sizeof(RegionHead));
  if (documentOffset + size > commitStep) throw std::bad_alloc();
  char* region = spareRegion != nullptr ? std::exchange(spareRegion, nullptr) : NewRegion();
  madeDocumentRegion = region;
  return region + documentOffset;
}

void NodeArena::FreeDocument(void* memory) {
  char* region = static_cast<char*>(memory) - documentOffset;
  if (reinterpret_cast<RegionHead*>(region)->reusable && spareRegion == nullptr)
    spareRegion = region;
  else
    FreeRegion(region);
}

// The nodes follow the document.
NodeArena::NodeArena(Document* owner) {
  char* region = std::exchange(madeDocumentRegion, nullptr);
  if (region == nullptr || OwnerOf(region) != owner) throw std::logic_error("a document is made only with new");
  nodes_ = {reinterpret_cast<char*>(owner) + sizeof(Document), region + commitStep, region + areaSize};
  bytes_ = {region + areaSize, region + areaSize + commitStep, region + regionSize};
}

// A region used no further than its first steps is kept as it is.
NodeArena::~NodeArena() {
  char* region = reinterpret_cast<char*>(BaseOf(this));
  reinterpret_cast<RegionHead*>(region)->reusable =
      nodes_.committed == region + commitStep && bytes_.committed == region + areaSize + commitStep;
}

void NodeArena::CommitMore(Area& area, char* needed) {
  if (needed > area.limit) throw std::bad_alloc();
  char* end = std::min(AlignUp(needed, commitStep), area.limit);
  MakeUsable(area.committed, end);
  area.committed = end;
}

void* NodeArena::AllocateNode(size_t size, size_t alignment) {
  char* at = AlignUp(nodes_.top, alignment);
  Commit(nodes_, at + size);
  nodes_.top = at + size;
  return at;
}

char* NodeArena::CarveBytes(size_t size, size_t alignment) {
  char* at = AlignUp(bytes_.top, alignment);
  if (size > static_cast<size_t>(bytes_.limit - at)) throw std::bad_alloc();
  Commit(bytes_, at + size);
  bytes_.top = at + size;
  return at;
}

// Whole pages of a large room no block holds any more go back.
void NodeArena::Abandon(char* from, size_t size) {
  if (size < abandonedGivenBack) return;
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  char* first = AlignUp(from, page);
  char* last = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(from + size) & ~(page - 1));
  if (first < last) madvise(first, static_cast<size_t>(last - first), MADV_DONTNEED);
}

size_t NodeArena::Bytes::room() const {
  if ((size_ & movedMark) == 0) return size();
  uint32_t room;
  std::memcpy(&room, data() - sizeof room, sizeof room);
  return room;
}

char* NodeArena::Resize(Bytes& bytes, size_t size) {
  if (size > Bytes::sizeMask) throw std::length_error("DOM text too large");
  if (bytes.offset_ == 0) {
    char* data = CarveBytes(size, 1);
    bytes.offset_ = OffsetOf(data);
    bytes.size_ = static_cast<uint32_t>(size);
    return data;
  }
  char* data = bytes.data();
  size_t room = bytes.room();
  uint32_t mark = bytes.size_ & Bytes::movedMark;
  // The block carved last grows where it is: the element being built, the
  // text being read.
  if (size > room) {
    if (data + room != bytes_.top || size - room > static_cast<size_t>(bytes_.limit - bytes_.top))
      return Move(bytes, size, room);
    Commit(bytes_, data + size);
    bytes_.top = data + size;
    if (mark != 0) {
      auto grown = static_cast<uint32_t>(size);
      std::memcpy(data - sizeof grown, &grown, sizeof grown);
    }
  }
  bytes.size_ = mark | static_cast<uint32_t>(size);
  return data;
}

// Moved with room to double in, so that a block set again and again moves
// only now and then.
char* NodeArena::Move(Bytes& bytes, size_t size, size_t room) {
  char* data = bytes.data();
  size_t newRoom = std::min(std::max(size, 2 * room), size_t{Bytes::sizeMask});
  auto roomWord = static_cast<uint32_t>(newRoom);
  char* moved = CarveBytes(sizeof roomWord + newRoom, 1) + sizeof roomWord;
  std::memcpy(moved - sizeof roomWord, &roomWord, sizeof roomWord);
  std::memcpy(moved, data, bytes.size());
  bool wasMoved = (bytes.size_ & Bytes::movedMark) != 0;
  Abandon(wasMoved ? data - sizeof roomWord : data, wasMoved ? sizeof roomWord + room : room);
  bytes.offset_ = OffsetOf(moved);
  bytes.size_ = Bytes::movedMark | static_cast<uint32_t>(size);
  return moved;
}

std::wstring_view NodeArena::Keep(std::wstring_view text) {
  if (text.empty()) return {};
  size_t size = text.size() * sizeof(wchar_t);
  char* kept = CarveBytes(size, alignof(wchar_t));
  std::memcpy(kept, text.data(), size);
  return {reinterpret_cast<const wchar_t*>(kept), text.size()};
}
