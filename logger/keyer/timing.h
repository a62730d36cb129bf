#pragma once
// The keying speed and the four element lengths it gives, and the keys
// that change speed, dash weight and space ratio.
#include <cstdint>

#include "lib/console/key_codes.h"
#include "logger/keyer/keyer.h"

namespace zelmor {

// The ranges the keys step the dash weight and the space ratio through
// (Ctrl-F1..Ctrl-F4); a setup file holds no value outside them.
constexpr std::uint16_t kDashWeightMin = 400, kDashWeightMax = 1200;
constexpr double kRatioMin = 0.6, kRatioMax = 1.5;

// Lock held. Dot 200/s, dash DashWeight/s, element space SpaceRatio*140/s
// rounded, letter space = dash, in keyer ticks. A speed of 0 is refused and
// leaves the lengths as they were: the tick would divide by it.
void SetTimingHeld(Keyer& keyer, std::uint8_t speed);
void SetTiming(Logger& logger, std::uint8_t speed);

// Ctrl-Left, Ctrl-Right, Ctrl-PgDn, Ctrl-PgUp and Ctrl-F1..Ctrl-F4.
bool IsSpeedKey(KeyCode key);
// Changes the setting of a speed or ratio key, shows it unless `show` is
// false (keyboard CW), recomputes the timing for CwSpeed and discards the
// keys typed ahead, so auto-repeat does not run the setting on. Any other
// key changes nothing but still recomputes and discards.
void AdjustSpeed(Logger& logger, KeyCode key, bool show);

}  // namespace zelmor
