#pragma once
// Counts and DOS base addresses of the ports the machine offers.
#include <cstdint>

#include "lib/console/port_table.h"

namespace zelmor {

// The highest mapped COM number (0..4); lower numbers without a device are
// present in the count with base 0, as a BIOS table with a gap would be.
int ComPortCount(const PortTable& ports);
std::uint16_t ComPortBase(const PortTable& ports, int n);  // 0 when absent
int LptPortCount(const PortTable& ports);
std::uint16_t LptPortBase(const PortTable& ports, int n);  // 0 when absent

}  // namespace zelmor
