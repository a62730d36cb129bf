#pragma once
// The main thread's side of the spot nodes: their spots taken into the book
// and aged, their state beside the settings panel, a node that cannot be
// reached named once, and the band map redrawn when what it shows moved.
#include "logger/keyer/logger.h"

namespace zelmor {

// One look at what the nodes sent; true when anything was drawn. Nothing
// without nodes.
bool TakeOverCluster(Logger& logger);

// Ctrl-Up (`up`) and Ctrl-Down: the next spot above or below the radio's
// frequency (else the spot last taken) on the entry line's band and mode
// that is no duplicate, into the call field; the radio is tuned to it.
// False when there is none.
bool TakeNextSpot(Logger& logger, bool up);

}  // namespace zelmor
