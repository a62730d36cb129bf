#pragma once
// Memory the program is about to fill.
#include <cstddef>
#include <limits>
#include <new>

namespace zelmor {

// Asks the system to map the pages of a fresh region at once: filling a few
// megabytes (a long log) then costs one call instead of a page fault per
// page, which is dear on a virtual machine. Only a hint: where the system
// does not have it, the pages are mapped as they are first written.
void MapForWriting(void* begin, std::size_t bytes);

// Regions of kLargeRegion bytes and more are placed on boundaries of that
// size and offered to the system's transparent huge pages: a 5 MB table then
// takes three page faults to fill instead of 1,300, and on a virtual machine
// every fault is dear. Smaller regions come from the heap as usual. A region
// is released with the size it was taken with.
constexpr std::size_t kLargeRegion = std::size_t{2} << 20;
void* AllocateRegion(std::size_t bytes);
void ReleaseRegion(void* region, std::size_t bytes) noexcept;

// The allocator of the big tables a long contest fills at start-up.
template <class T>
struct LargeRegionAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t), "regions are aligned for ordinary types only");

  LargeRegionAllocator() = default;
  template <class U>
  LargeRegionAllocator(const LargeRegionAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateRegion(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { ReleaseRegion(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const LargeRegionAllocator<U>&) const noexcept { return true; }
};

}  // namespace zelmor
