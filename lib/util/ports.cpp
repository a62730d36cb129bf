#include "lib/util/ports.h"

#include <array>
#include <string>

namespace zelmor {
namespace {

// Like the BIOS count, the number covers the highest port present: a gap
// below it reads as base 0.
template <std::size_t N>
int HighestMapped(const std::array<std::string, N>& devices) {
  for (std::size_t i = N; i > 0; --i)
    if (!devices[i - 1].empty()) return static_cast<int>(i);
  return 0;
}

template <std::size_t N>
std::uint16_t BaseOf(const std::array<std::string, N>& devices,
                     const std::array<std::uint16_t, N>& bases, int n) {
  if (n < 1 || n > static_cast<int>(N)) return 0;
  const auto i = static_cast<std::size_t>(n - 1);
  return devices[i].empty() ? 0 : bases[i];
}

}  // namespace

int ComPortCount(const PortTable& ports) { return HighestMapped(ports.com); }

std::uint16_t ComPortBase(const PortTable& ports, int n) { return BaseOf(ports.com, kComBases, n); }

int LptPortCount(const PortTable& ports) { return HighestMapped(ports.lpt); }

std::uint16_t LptPortBase(const PortTable& ports, int n) { return BaseOf(ports.lpt, kLptBases, n); }

}  // namespace zelmor
