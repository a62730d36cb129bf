#pragma once
// Rig control for the logger: started from the ZELMOR_RIG setting, stopped
// with the PTT released on every way out.
#include <functional>

#include "logger/core/logger.h"

namespace zelmor {

// Starts following the radio the setting names (nullptr or empty: no rig,
// and nothing changes). A refused setting is shown as a radio that cannot be
// opened. The link wakes the key wait through `wake`.
void StartRig(Logger& logger, const char* setting, std::function<void()> wake);
// What the keyer's tick reports as SSB transmit: the radio's PTT follows it.
// Empty without a rig.
std::function<void(bool)> RigPttSwitch(Logger& logger);
// Releases the PTT and closes the radio (a polite kill, a closed terminal).
void StopRig(Logger& logger);

}  // namespace zelmor
