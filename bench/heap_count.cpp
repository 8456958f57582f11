// heap_count: every form of global operator new counted, then served by malloc.
#include "heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace tolvan::bench {
namespace {

// Replaces the program's global operator new and delete so that each request passing through
// Allocate or AllocateAligned adds one to a shared counter, which HeapAllocations reads. Callers
// take the count before and after a stretch of work and use the difference. The count goes up
// before the memory is asked for, so a failed request counts too.
std::atomic<std::uint64_t> allocations{0};

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may give null, which would be taken here for exhausted memory, so an empty request
  // asks for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // Rounds the size up to whole alignments: 100 bytes aligned to 64 give 163 / 64 = 2, so 128
  // bytes are asked for.
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

std::uint64_t HeapAllocations() noexcept { return allocations.load(std::memory_order_relaxed); }

}  // namespace tolvan::bench

using tolvan::bench::Allocate;
using tolvan::bench::AllocateAligned;

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Goes through the throwing path, so it is counted alike, and turns bad_alloc into null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
// Memory from malloc and from aligned_alloc both goes back through free, so the size and alignment
// arguments can be ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
