#include "logger/rig/radio_position.h"

#include <array>

#include "logger/core/bands.h"

namespace zelmor {
namespace {

struct BandEdges {
  std::int64_t low, high;  // Hz, both inside
};

// The widest allocation any ITU region gives each band, so a station
// anywhere is followed: 160 m 1.800-2.000 MHz, 80 m 3.500-4.000 MHz,
// 40 m 7.000-7.300 MHz, 20 m 14.000-14.350 MHz, 15 m 21.000-21.450 MHz,
// 10 m 28.000-29.700 MHz.
constexpr std::array<BandEdges, kBandCount> kEdges = {{
    {1'800'000, 2'000'000},
    {3'500'000, 4'000'000},
    {7'000'000, 7'300'000},
    {14'000'000, 14'350'000},
    {21'000'000, 21'450'000},
    {28'000'000, 29'700'000},
}};

}  // namespace

int ContestBandOf(std::int64_t hz) {
  for (std::size_t i = 0; i < kEdges.size(); ++i)
    if (hz >= kEdges[i].low && hz <= kEdges[i].high) return static_cast<int>(i) + 1;
  return 0;
}

int ContestModeOf(RadioMode mode) {
  switch (mode) {
    case RadioMode::kCw:
    case RadioMode::kCwReverse: return kModeCw;
    case RadioMode::kUsb:
    case RadioMode::kLsb: return kModeSsb;
    default: return 0;
  }
}

}  // namespace zelmor
