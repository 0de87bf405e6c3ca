#pragma once

#include <cstddef>

namespace testing_support {

// Linking the counting_allocator library replaces the program's global
// operator new and delete with ones that count. AddressSanitizer brings an
// operator new of its own (and GL drivers free through it), so a sanitizer
// build replaces nothing and counts nothing.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kCountsAllocations = false;
#else
inline constexpr bool kCountsAllocations = true;
#endif

/// Heap allocations through operator new (and CountedMalloc) since the program
/// started; compare two readings around the code being measured.
long long AllocationCount();
/// malloc that counts, for libraries with an allocator hook (Bullet's
/// btAlignedAllocSetCustom(CountedMalloc, std::free)).
void* CountedMalloc(std::size_t size);
/// aligned_alloc that counts (rounds the size up to the alignment).
void* CountedAlignedAlloc(std::size_t size, std::size_t alignment);

}  // namespace testing_support
