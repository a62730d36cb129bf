#include <gtest/gtest.h>

#include <cstdint>

#include "lib/util/bits.h"
#include "lib/util/vectors.h"

namespace zelmor {
namespace {

TEST(Bits, TopAndBottomBits) {
  const std::uint32_t top = std::uint32_t{1} << 31;
  EXPECT_TRUE(BitIsSet(top, 31));
  EXPECT_FALSE(BitIsSet(top, 30));
  EXPECT_EQ(SetBit(0, 0), 1u);
  EXPECT_EQ(ClearBit(0xFFFFFFFFu, 31), 0xFFFFFFFFu & ~top);
}

TEST(Bits, SetAndClearTouchOnlyTheirBit) {
  // The keyer widens a port byte, changes one bit and writes the low byte
  // back, so neighbouring bits must survive.
  const std::uint32_t value = 0xA5u;
  for (int n = 0; n < 32; ++n) {
    const std::uint32_t set = SetBit(value, n);
    const std::uint32_t cleared = ClearBit(value, n);
    EXPECT_TRUE(BitIsSet(set, n)) << n;
    EXPECT_FALSE(BitIsSet(cleared, n)) << n;
    EXPECT_EQ(set ^ cleared, BitMasks[static_cast<std::size_t>(n)]) << n;
    EXPECT_EQ(BitIsSet(value, n), set == value) << n;
  }
}

TEST(Vectors, FirstEmptyFromTheTop) {
  VectorTable table;
  EXPECT_EQ(FindFreeVector(table), 0xFF);
  table.vectors[0xFF] = {0x1234, 0};
  table.vectors[0xFE] = {0, 0x0010};  // offset alone makes it used
  EXPECT_EQ(FindFreeVector(table), 0xFD);
  table.vectors[0xFD] = {0xF000, 0xFF53};
  EXPECT_EQ(FindFreeVector(table), 0xFC);
}

TEST(Vectors, AllUsedGivesFdAndLowVectorsAreNotSearched) {
  VectorTable table;
  for (int n = 0x5A; n <= 0xFF; ++n) table.vectors[static_cast<std::size_t>(n)] = {0xC800, 0x0100};
  EXPECT_EQ(FindFreeVector(table), 0xFD);  // vectors below 0x5A are empty but off limits
  table.vectors[0x5A] = {};
  EXPECT_EQ(FindFreeVector(table), 0x5A);
}

}  // namespace
}  // namespace zelmor
