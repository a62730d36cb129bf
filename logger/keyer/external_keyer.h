#pragma once
// The external keyer inside the keyer: bound in place of the lines, handed
// each character on the tick its first element would have keyed the lines.
#include <string>

#include "logger/keyer/keyer.h"

namespace zelmor {

// True while the keyer keys through the external keyer of ZELMOR_KEYER
// rather than the lines.
bool UsesExternalKeyer(const Keyer& keyer);
// Lock held. Opens the external keyer unless it is open, tells it the speed,
// and returns its name for the panel; a keyer that cannot be opened keys
// nothing, is named "" and leaves the reason, after the setting, in
// PortProblem. Opening
// may wait for the device (a WinKeyer's answer): only before the ticks run.
std::string BindExternalKeyer(Keyer& keyer);
// Lock held. The COM and LPT commands: the external keyer is let go (a
// WinKeyer is closed) and the lines are used from now on.
void LeaveExternalKeyer(Keyer& keyer);
// Lock held, from the tick: `c` (a Morse character or a blank) is the first
// character of the queue and is about to be keyed; on its first tick it goes
// to the external keyer, in capitals.
void HandOverOnFirstTick(Keyer& keyer, char c);

}  // namespace zelmor
