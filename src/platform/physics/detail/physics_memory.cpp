#include "platform/physics/detail/physics_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define VESK_PHYSICS_MEMORY_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_PHYSICS_MEMORY_ON_HEAP 1
#endif
#endif

namespace vesk::detail {

namespace {

// Blocks of up to kLargestKept bytes are kept in lists by size, in steps of kStep; larger ones
// (a big triangle mesh, a pair cache growing) come from the heap and go back to it.
constexpr size_t kStep = 16;
constexpr size_t kLargestKept = 2048;
constexpr size_t kClasses = kLargestKept / kStep;
constexpr uint32_t kFromHeap = ~0u;

// Each block starts with this header; what Bullet gets begins kHeader bytes in.
struct Header {
  uint32_t sizeClass;
  uint32_t offset;  // from the start of what malloc gave to the header (alignments above kStep)
};
constexpr size_t kHeader = 16;
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
  FreeBlock* next;
};

struct Recycler {
  std::mutex mutex;
  FreeBlock* lists[kClasses] = {};
  size_t spare = 0;
};

// Never freed: Bullet's own statics give their memory back at exit, after every other static.
Recycler& State() {
  static Recycler* r = new Recycler();
  return *r;
}

#ifndef VESK_PHYSICS_MEMORY_ON_HEAP
void* Allocate(size_t size, int alignment) {
  const size_t align = alignment > 0 ? static_cast<size_t>(alignment) : kStep;
  if (align <= kStep && size <= kLargestKept) {
    const size_t sizeClass = size == 0 ? 0 : (size - 1) / kStep;
    Recycler& r = State();
    {
      std::lock_guard<std::mutex> lock(r.mutex);
      if (FreeBlock* b = r.lists[sizeClass]) {
        r.lists[sizeClass] = b->next;
        --r.spare;
        auto* h = reinterpret_cast<Header*>(reinterpret_cast<char*>(b) - kHeader);
        h->sizeClass = static_cast<uint32_t>(sizeClass);
        return b;
      }
    }
    // malloc's blocks are 16-byte aligned, and so is what follows the header.
    char* raw = static_cast<char*>(std::malloc(kHeader + (sizeClass + 1) * kStep));
    if (!raw) return nullptr;
    auto* h = reinterpret_cast<Header*>(raw);
    h->sizeClass = static_cast<uint32_t>(sizeClass);
    h->offset = 0;
    return raw + kHeader;
  }
  char* raw = static_cast<char*>(std::malloc(kHeader + size + align));
  if (!raw) return nullptr;
  auto start = reinterpret_cast<uintptr_t>(raw) + kHeader;
  start = (start + align - 1) / align * align;
  auto* h = reinterpret_cast<Header*>(start - kHeader);
  h->sizeClass = kFromHeap;
  h->offset = static_cast<uint32_t>(start - kHeader - reinterpret_cast<uintptr_t>(raw));
  return reinterpret_cast<void*>(start);
}

void Free(void* p) {
  if (!p) return;
  auto* h = reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader);
  if (h->sizeClass == kFromHeap) {
    std::free(reinterpret_cast<char*>(h) - h->offset);
    return;
  }
  Recycler& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = r.lists[h->sizeClass];
  r.lists[h->sizeClass] = b;
  ++r.spare;
}

// Before main: no Bullet block may be made before the recycler is in place, or freed through it.
const bool installed = [] {
  btAlignedAllocSetCustomAligned(&Allocate, &Free);
  return true;
}();
#endif

}  // namespace

void UsePhysicsMemory() {
#ifndef VESK_PHYSICS_MEMORY_ON_HEAP
  (void)installed;
#endif
}

void ReleaseSparePhysicsMemory() {
  Recycler& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (FreeBlock*& list : r.lists) {
    while (FreeBlock* b = list) {
      list = b->next;
      std::free(reinterpret_cast<char*>(b) - kHeader);
    }
  }
  r.spare = 0;
}

size_t SparePhysicsBlocks() {
  Recycler& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.spare;
}

}  // namespace vesk::detail
