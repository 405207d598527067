// The memory a document's nodes live in.
#include <Dom.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include <sys/mman.h>

namespace {

// From this size a block is an allocation of its own: growing a long text
// a piece at a time then gives the room it outgrew back.
constexpr size_t largeBlock = 8 * 1024;

char* AlignUp(char* at, size_t alignment) {
  auto address = reinterpret_cast<uintptr_t>(at);
  return reinterpret_cast<char*>((address + alignment - 1) & ~(uintptr_t{alignment} - 1));
}

void* AllocateOrThrow(size_t size) {
  void* memory = std::malloc(size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

// Each thread keeps the first chunk of the last arena it freed for the next
// one: definition files are parsed one after another, each into a document
// of its own, and between two of them the catalogue's small strings take
// the room a freed chunk left, so that each fresh one came from memory not
// yet touched. Without a destructor it stays usable by arenas freed at
// exit, and goes with the process.
thread_local void* spareChunk = nullptr;
// The same for the chunk that held the last document and its first nodes.
thread_local void* spareNodeChunk = nullptr;
// The chunk operator new gave the document being made, for its arena.
thread_local void* madeDocumentChunk = nullptr;

}  // namespace

struct NodeArena::Chunk {
  Chunk* previous;
  size_t size;
};

// Its document first, where OwnerOf reads it.
struct NodeArena::NodeChunk {
  Document* owner;
  NodeChunk* previous;
};

namespace {

// Mapped twice as large and cut to the aligned part: the allocator's own
// aligned blocks left about half a chunk unused before each.
void* NodeChunkMemory(size_t size) {
  if (void* spare = std::exchange(spareNodeChunk, nullptr)) return spare;
  void* mapped = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto from = reinterpret_cast<uintptr_t>(mapped);
  uintptr_t start = (from + size - 1) & ~uintptr_t{size - 1};
  if (start != from) munmap(mapped, start - from);
  if (start + size != from + 2 * size) munmap(reinterpret_cast<void*>(start + size), from + size - start);
  return reinterpret_cast<void*>(start);
}

void FreeNodeChunkMemory(void* memory, size_t size) {
  if (spareNodeChunk == nullptr)
    spareNodeChunk = memory;
  else
    munmap(memory, size);
}

}  // namespace

void* NodeArena::AllocateDocument(size_t size) {
  static_assert(sizeof(NodeChunk) % alignof(std::max_align_t) == 0, "a document lies right after its chunk's head");
  if (sizeof(NodeChunk) + size > nodeChunk) throw std::bad_alloc();
  auto* chunk = static_cast<NodeChunk*>(NodeChunkMemory(nodeChunk));
  void* document = chunk + 1;
  chunk->owner = static_cast<Document*>(document);
  chunk->previous = nullptr;
  madeDocumentChunk = chunk;
  return document;
}

void NodeArena::FreeDocument(void* memory) { FreeNodeChunkMemory(static_cast<NodeChunk*>(memory) - 1, nodeChunk); }

// The document's own chunk holds its first nodes after it.
NodeArena::NodeArena(Document* owner) : owner_(owner) {
  auto* chunk = static_cast<NodeChunk*>(std::exchange(madeDocumentChunk, nullptr));
  if (chunk == nullptr || chunk->owner != owner) throw std::logic_error("a document is made only with new");
  nodeChunks_ = chunk;
  nodeTop_ = reinterpret_cast<char*>(owner) + sizeof(Document);
  nodeEnd_ = reinterpret_cast<char*>(chunk) + nodeChunk;
}

NodeArena::~NodeArena() {
  for (void* block : large_) std::free(block);
  while (chunks_ != nullptr) {
    Chunk* chunk = std::exchange(chunks_, chunks_->previous);
    if (chunk->size == firstChunk && spareChunk == nullptr)
      spareChunk = chunk;
    else
      std::free(chunk);
  }
  // The last, the document's own, goes with the document.
  while (nodeChunks_->previous != nullptr)
    FreeNodeChunkMemory(std::exchange(nodeChunks_, nodeChunks_->previous), nodeChunk);
}

void* NodeArena::AllocateNode(size_t size, size_t alignment) {
  char* at = AlignUp(nodeTop_, alignment);
  if (at > nodeEnd_ || size > static_cast<size_t>(nodeEnd_ - at)) {
    AddNodeChunk();
    at = AlignUp(nodeTop_, alignment);
  }
  nodeTop_ = at + size;
  return at;
}

void NodeArena::AddNodeChunk() {
  auto* chunk = static_cast<NodeChunk*>(NodeChunkMemory(nodeChunk));
  chunk->owner = owner_;
  chunk->previous = nodeChunks_;
  nodeChunks_ = chunk;
  nodeTop_ = reinterpret_cast<char*>(chunk + 1);
  nodeEnd_ = reinterpret_cast<char*>(chunk) + nodeChunk;
}

void* NodeArena::Allocate(size_t size, size_t alignment) { return Carve(size, alignment); }

char* NodeArena::Carve(size_t size, size_t alignment) {
  char* at = AlignUp(top_, alignment);
  if (top_ == nullptr || at > end_ || size > static_cast<size_t>(end_ - at)) {
    AddChunk(size + alignment);
    at = AlignUp(top_, alignment);
  }
  top_ = at + size;
  return at;
}

void NodeArena::AddChunk(size_t atLeast) {
  size_t size = std::max(nextChunk_, sizeof(Chunk) + atLeast);
  bool spareFits = size == firstChunk && spareChunk != nullptr;
  auto* chunk = static_cast<Chunk*>(spareFits ? std::exchange(spareChunk, nullptr) : AllocateOrThrow(size));
  chunk->previous = chunks_;
  chunk->size = size;
  chunks_ = chunk;
  top_ = reinterpret_cast<char*>(chunk + 1);
  end_ = reinterpret_cast<char*>(chunk) + size;
  nextChunk_ = std::min(2 * nextChunk_, lastChunk);
}

void NodeArena::Reserve(Bytes& bytes, size_t size) {
  if (size <= bytes.capacity) return;
  if (size > UINT32_MAX) throw std::length_error("DOM text too large");
  // The block carved last grows where it is: the element being built.
  if (bytes.data != nullptr && bytes.data + bytes.capacity == top_ && size < largeBlock &&
      size - bytes.capacity <= static_cast<size_t>(end_ - top_)) {
    top_ = bytes.data + size;
    bytes.capacity = static_cast<uint32_t>(size);
    return;
  }
  // Doubled, so that a block set again and again moves only now and then.
  size_t capacity = std::min(std::max(size, size_t{2} * bytes.capacity), size_t{UINT32_MAX});
  if (capacity >= largeBlock) {
    ReserveLarge(bytes, capacity);
    return;
  }
  char* moved = Carve(capacity, 1);
  if (bytes.size != 0) std::memcpy(moved, bytes.data, bytes.size);
  bytes.data = moved;
  bytes.capacity = static_cast<uint32_t>(capacity);
}

void NodeArena::ReserveLarge(Bytes& bytes, size_t capacity) {
  size_t* block;
  if (bytes.capacity >= largeBlock) {
    block = static_cast<size_t*>(std::realloc(reinterpret_cast<size_t*>(bytes.data) - 1, sizeof(size_t) + capacity));
    if (block == nullptr) throw std::bad_alloc();
    large_[*block] = block;
  } else {
    large_.push_back(nullptr);  // first, so that no block is made that it cannot hold
    block = static_cast<size_t*>(std::malloc(sizeof(size_t) + capacity));
    if (block == nullptr) {
      large_.pop_back();
      throw std::bad_alloc();
    }
    *block = large_.size() - 1;
    large_.back() = block;
    if (bytes.size != 0) std::memcpy(block + 1, bytes.data, bytes.size);
  }
  bytes.data = reinterpret_cast<char*>(block + 1);
  bytes.capacity = static_cast<uint32_t>(capacity);
}

std::wstring_view NodeArena::Keep(std::wstring_view text) {
  if (text.empty()) return {};
  size_t size = text.size() * sizeof(wchar_t);
  Bytes bytes;
  // A large block is an allocation of its own, aligned for anything.
  if (size >= largeBlock)
    Reserve(bytes, size);
  else
    bytes.data = Carve(size, alignof(wchar_t));
  std::memcpy(bytes.data, text.data(), size);
  return {reinterpret_cast<const wchar_t*>(bytes.data), text.size()};
}
