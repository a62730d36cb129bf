#pragma once
// Rig control for the logger: started from the ZELMOR_RIG setting, stopped
// with the PTT released on every way out.
#include <functional>
#include <memory>

#include "logger/rig/rig_link.h"

namespace zelmor {

// Starts following the radio the setting names (nullptr or empty: no rig,
// and nothing changes). A refused setting is shown as a radio that cannot be
// opened. The link wakes the key wait through `wake`; `rig` holds it.
void StartRig(std::shared_ptr<RigLink>& rig, const char* setting, std::function<void()> wake);
// What the keyer's tick reports as SSB transmit: the radio's PTT follows it.
// Empty without a rig.
std::function<void(bool)> RigPttSwitch(const std::shared_ptr<RigLink>& rig);
// Releases the PTT and closes the radio (a polite kill, a closed terminal).
void StopRig(const std::shared_ptr<RigLink>& rig);

}  // namespace zelmor
