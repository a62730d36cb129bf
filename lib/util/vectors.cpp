#include "lib/util/vectors.h"

namespace zelmor {

std::uint8_t FindFreeVector(const VectorTable& table) {
  for (int n = 0xFF; n >= 0x5A; --n)
    if (table.vectors[static_cast<std::size_t>(n)].Empty()) return static_cast<std::uint8_t>(n);
  // Nothing free: 0xFD is taken on trust, as the keyer always has.
  return 0xFD;
}

}  // namespace zelmor
