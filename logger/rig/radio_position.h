#pragma once
// What the logger takes from a radio: the contest band its frequency lies
// in and the contest mode of its operating mode.
#include <cstdint>

namespace zelmor {

enum class RadioMode { kOther, kCw, kCwReverse, kUsb, kLsb };

struct RadioReading {
  std::int64_t hz = 0;
  RadioMode mode = RadioMode::kOther;
  bool operator==(const RadioReading&) const = default;
};

// Band index 1..6 (160, 80, 40, 20, 15, 10 m) of a frequency inside the
// band's amateur allocation, 0 outside all six.
int ContestBandOf(std::int64_t hz);
// kModeCw for CW (either sideband), kModeSsb for USB and LSB, 0 otherwise.
int ContestModeOf(RadioMode mode);

struct RadioPosition {
  int band = 0;  // 0: outside the contest bands
  int mode = 0;  // 0: neither CW nor SSB
  bool operator==(const RadioPosition&) const = default;
};

inline RadioPosition PositionOf(const RadioReading& r) { return {ContestBandOf(r.hz), ContestModeOf(r.mode)}; }

}  // namespace zelmor
