#pragma once
// The program's own interrupt vector table: the keyer chains its handlers
// through it as the design does, without touching the machine.
#include <array>
#include <cstdint>

namespace zelmor {

struct FarPointer {
  std::uint16_t segment = 0, offset = 0;
  bool Empty() const { return segment == 0 && offset == 0; }
};

struct VectorTable {
  std::array<FarPointer, 256> vectors{};
};

// First empty vector from 0xFF down to 0x5A, or 0xFD when none is empty.
std::uint8_t FindFreeVector(const VectorTable& table);

}  // namespace zelmor
