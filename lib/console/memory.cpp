#include "lib/console/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace zelmor {
namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older kernels refuse it harmlessly
#endif

std::size_t WholeLargeRegions(std::size_t bytes) { return (bytes + kLargeRegion - 1) / kLargeRegion * kLargeRegion; }

}  // namespace

void MapForWriting(void* begin, std::size_t bytes) {
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin);
  // Whole pages inside the region only: the ones it shares with others are
  // mapped already or will be by their first write.
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t end = (start + bytes) & ~(page - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

void* AllocateRegion(std::size_t bytes) {
  if (bytes < kLargeRegion) return ::operator new(bytes);
  const std::size_t size = WholeLargeRegions(bytes);
  if (size < bytes || size + kLargeRegion < size) throw std::bad_alloc();
  // Map one boundary's worth more than asked and hand back the unused head
  // and tail, so that the region starts on a boundary.
  void* mapped = ::mmap(nullptr, size + kLargeRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kLargeRegion - 1) & ~(std::uintptr_t{kLargeRegion} - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t tail = start + size + kLargeRegion - (aligned + size);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  // Only advice: without transparent huge pages the region is ordinary memory.
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void ReleaseRegion(void* region, std::size_t bytes) noexcept {
  if (region == nullptr) return;
  if (bytes < kLargeRegion) {
    ::operator delete(region);
    return;
  }
  ::munmap(region, WholeLargeRegions(bytes));
}

}  // namespace zelmor
