/*
 * Single-bit masks for a 32-bit word, built at compile time, with tests and updates of bit n
 * through them; n must be in 0..31, since it indexes the table directly.
 */
#pragma once
#include <array>
#include <cstdint>

namespace zelmor {

constexpr std::array<std::uint32_t, 32> BitMasks = [] {
  std::array<std::uint32_t, 32> m{};
  for (int i = 0; i < 32; ++i) m[static_cast<std::size_t>(i)] = std::uint32_t{1} << i;
  return m;
}();

constexpr bool BitIsSet(std::uint32_t v, int n) {
  return (v & BitMasks[static_cast<std::size_t>(n)]) == BitMasks[static_cast<std::size_t>(n)];
}
constexpr std::uint32_t SetBit(std::uint32_t v, int n) { return v | BitMasks[static_cast<std::size_t>(n)]; }
constexpr std::uint32_t ClearBit(std::uint32_t v, int n) { return v & ~BitMasks[static_cast<std::size_t>(n)]; }

}  // namespace zelmor
