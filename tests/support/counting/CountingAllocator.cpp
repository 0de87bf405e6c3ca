/*
 * Replaces the global operators new and delete so that each allocation adds one to a shared atomic
 * counter before it reaches the C heap. The new forms go through CountedMalloc or
 * CountedAlignedAlloc, and the delete forms go straight to free, so releases leave the count
 * alone. A sanitizer build leaves out the replacements, and then only direct calls to the two
 * functions count.
 */
#include "tests/support/counting/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace testing_support {
namespace {
// Constant-initialised, so allocations made by other files' static constructors are counted too.
std::atomic<long long> gAllocations{0};
void Count() { gAllocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

long long AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

void* CountedMalloc(std::size_t size) {
  Count();
  // malloc(0) may return null, which operator new would take for exhausted memory.
  return std::malloc(size ? size : 1);
}

// Aligned blocks are counted here and taken from aligned_alloc.
void* CountedAlignedAlloc(std::size_t size, std::size_t alignment) {
  Count();
  // Rounds up to a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

}  // namespace testing_support

#if !defined(__SANITIZE_ADDRESS__)
using testing_support::CountedAlignedAlloc;
using testing_support::CountedMalloc;

// GCC takes the free() below for a mismatch with new; in a replacement pair it is the match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (void* p = CountedMalloc(size)) return p;
  throw std::bad_alloc();
}
// Forwards without counting, so an array allocation adds one, not two.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedMalloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedMalloc(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = CountedAlignedAlloc(size ? size : 1, static_cast<std::size_t>(align))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// free takes blocks from both malloc and aligned_alloc, so every delete form can share it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif
