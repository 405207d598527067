// The memory a document's nodes live in.
#include <Dom.h>

#include <algorithm>
#include <cerrno>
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
// The region is made usable a step at a time, so that a document takes
// from the system only what it uses.
constexpr size_t commitStep = 1 << 20;
// From this size the room a block moved out of goes back to the system.
constexpr size_t abandonedGivenBack = 64 * 1024;

// What the region's first bytes, where no node lies, say of it.
struct RegionHead {
  // Reserved whole, or mapped only as far as its areas reach.
  bool reservedWhole;
  // Set when its document goes, as are the areas' ends.
  bool reusable;
  char* nodesEnd;
  char* bytesEnd;
};

// Each thread keeps the region of the last small document it freed for the
// next one: definition files are parsed one after another, each into a
// document of its own, so that only the first costs the system's calls.
// Without a destructor it stays usable by documents freed at exit, and goes
// with the process.
thread_local char* spareRegion = nullptr;
// The region operator new gave the document being made, for its arena.
thread_local char* madeDocumentRegion = nullptr;

RegionHead& HeadOf(char* region) { return *reinterpret_cast<RegionHead*>(region); }

// As operator new fails: through the new handler, which the class library
// sets to throw its memory exception; one that returns has freed nothing
// the arena could use.
[[noreturn]] void OutOfMemory() {
  if (std::new_handler handler = std::get_new_handler()) handler();
  throw std::bad_alloc();
}

char* AlignUp(char* at, size_t alignment) {
  auto address = reinterpret_cast<uintptr_t>(at);
  return reinterpret_cast<char*>((address + alignment - 1) & ~(uintptr_t{alignment} - 1));
}

void MakeUsable(char* from, char* to) {
  if (mprotect(from, static_cast<size_t>(to - from), PROT_READ | PROT_WRITE) != 0) OutOfMemory();
}

// Mapped twice as large, without access, and cut to the aligned part; only
// the first step of each area is usable at first. Null when the system
// refuses that much address space.
char* ReserveWhole() {
  size_t size = NodeArena::regionSize;
  void* mapped = mmap(nullptr, 2 * size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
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

enum class Placed { yes, taken, refused };

// Usable memory at exactly that address, never over what lies there.
Placed MapAt(char* at, size_t size) {
  void* mapped =
      mmap(at, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (mapped == at) return Placed::yes;
  if (mapped == MAP_FAILED) return errno == EEXIST ? Placed::taken : Placed::refused;
  // A kernel that knows no such flag took the address as a hint.
  munmap(mapped, size);
  return Placed::taken;
}

// Under a limit on address space: a free window of the region's size and
// alignment, of which only each area's first step is mapped; the areas are
// mapped further as they grow. The system maps downwards from where a probe
// lands, so the windows below it stay clear of what comes next. Null when
// none can be had.
char* MapFirstSteps() {
  void* probe = mmap(nullptr, commitStep, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (probe == MAP_FAILED) return nullptr;
  munmap(probe, commitStep);
  for (uintptr_t base = NodeArena::BaseOf(probe); base >= 2 * NodeArena::regionSize;) {
    base -= NodeArena::regionSize;
    auto* region = reinterpret_cast<char*>(base);
    Placed nodes = MapAt(region, commitStep);
    if (nodes == Placed::refused) return nullptr;
    if (nodes == Placed::taken) continue;
    Placed bytes = MapAt(region + areaSize, commitStep);
    if (bytes == Placed::yes) return region;
    munmap(region, commitStep);
    if (bytes == Placed::refused) return nullptr;
  }
  return nullptr;
}

char* NewRegion() {
  char* region = ReserveWhole();
  bool whole = region != nullptr;
  if (!whole) region = MapFirstSteps();
  if (region == nullptr) OutOfMemory();
  new (region) RegionHead{whole, false, region + commitStep, region + areaSize + commitStep};
  return region;
}

// A region mapped in steps may have others' mappings in its gaps.
void FreeRegion(char* region) {
  const RegionHead head = HeadOf(region);
  if (head.reservedWhole) {
    munmap(region, NodeArena::regionSize);
    return;
  }
  munmap(region + areaSize, static_cast<size_t>(head.bytesEnd - (region + areaSize)));
  munmap(region, static_cast<size_t>(head.nodesEnd - region));
}

}  // namespace

void* NodeArena::AllocateDocument(size_t size) {
  static_assert(documentOffset % alignof(std::max_align_t) == 0 && documentOffset >= sizeof(RegionHead));
  if (documentOffset + size > commitStep) OutOfMemory();
  char* region = spareRegion != nullptr ? std::exchange(spareRegion, nullptr) : NewRegion();
  madeDocumentRegion = region;
  return region + documentOffset;
}

void NodeArena::FreeDocument(void* memory) {
  char* region = static_cast<char*>(memory) - documentOffset;
  if (HeadOf(region).reusable && spareRegion == nullptr)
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
  RegionHead& head = HeadOf(region);
  head.nodesEnd = nodes_.committed;
  head.bytesEnd = bytes_.committed;
  head.reusable = nodes_.committed == region + commitStep && bytes_.committed == region + areaSize + commitStep;
}

void NodeArena::CommitMore(Area& area, char* needed) {
  if (needed > area.limit) OutOfMemory();
  char* end = std::min(AlignUp(needed, commitStep), area.limit);
  if (HeadOf(reinterpret_cast<char*>(BaseOf(this))).reservedWhole)
    MakeUsable(area.committed, end);
  else if (MapAt(area.committed, static_cast<size_t>(end - area.committed)) != Placed::yes)
    OutOfMemory();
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
  if (size > static_cast<size_t>(bytes_.limit - at)) OutOfMemory();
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
