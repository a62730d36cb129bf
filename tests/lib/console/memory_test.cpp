/*
 * Checks AllocateRegion, ReleaseRegion and LargeRegionAllocator: every byte of a region is
 * writable, regions of at least kLargeRegion bytes start on a kLargeRegion boundary, and a vector
 * keeps its values as its storage grows into such regions. HugePagesEligible reads
 * /proc/self/smaps to see whether the kernel lets a large region use transparent huge pages.
 */
#include "lib/console/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zelmor {
namespace {

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(LargeRegionTest, RegionsAreWritableEndToEndAndLargeOnesStartOnABoundary) {
  // The sizes sit one below, at and one above the large-region threshold, plus a size of several
  // threshold units.
  for (std::size_t bytes : {std::size_t{1}, std::size_t{4096}, kLargeRegion - 1, kLargeRegion, kLargeRegion + 1,
                            std::size_t{5400000}}) {
    SCOPED_TRACE(bytes);
    auto* region = static_cast<unsigned char*>(AllocateRegion(bytes));
    ASSERT_NE(region, nullptr);
    std::memset(region, 0xA5, bytes);
    EXPECT_EQ(region[0], 0xA5);
    // Writing and reading the last byte checks that the region really holds the full length asked
    // for.
    EXPECT_EQ(region[bytes - 1], 0xA5);
    if (bytes >= kLargeRegion) {
      EXPECT_EQ(Address(region) % kLargeRegion, 0u);
    }
    ReleaseRegion(region, bytes);
  }
}

TEST(LargeRegionTest, AVectorKeepsItsRecordsAcrossGrowthFromHeapToLargeRegions) {
  std::vector<std::uint32_t, LargeRegionAllocator<std::uint32_t>> values;
  // 3*kLargeRegion bytes of uint32 values, so the final buffer is well past the threshold; element
  // i holds i*7.
  for (std::uint32_t i = 0; i < 3 * kLargeRegion / sizeof(std::uint32_t); ++i) values.push_back(i * 7u);
  // The odd stride 4099 samples positions across every reallocation.
  for (std::uint32_t i = 0; i < values.size(); i += 4099) ASSERT_EQ(values[i], i * 7u);
  EXPECT_EQ(values.back(), static_cast<std::uint32_t>(values.size() - 1) * 7u);
  // The final buffer is large, so it must be aligned too.
  EXPECT_EQ(Address(values.data()) % kLargeRegion, 0u);
}

// The kernel's word on whether the mapping that holds `p` may take huge pages.
std::string HugePagesEligible(const void* p) {
  std::ifstream maps("/proc/self/smaps");
  std::string line, eligible;
  bool inside = false;
  while (std::getline(maps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    // Only mapping headers such as "from-to perms ..." parse as hex, a dash and hex;
    // "AnonHugePages:" parses 'A' as hex but then reads 'n' as the dash, so the dash check rejects
    // it.
    if (head >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= Address(p) && Address(p) < to;
    } else if (inside && line.rfind("THPeligible:", 0) == 0) {
      // The value is the last word of the line, after the final space or tab.
      eligible = line.substr(line.find_last_of(" \t") + 1);
    }
  }
  return eligible;
}

TEST(LargeRegionTest, LargeRegionsAreOfferedToHugePages) {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  // An unreadable setting or "[never]" means no region could be eligible, so the test is skipped.
  if (modes.empty() || modes.find("[never]") != std::string::npos)
    GTEST_SKIP() << "this system has transparent huge pages off (" << modes << ")";
  const std::size_t bytes = 3 * kLargeRegion;
  void* region = AllocateRegion(bytes);
  static_cast<char*>(region)[0] = 1;
  EXPECT_EQ(HugePagesEligible(region), "1");
  ReleaseRegion(region, bytes);
}

}  // namespace
}  // namespace zelmor
