#pragma once
// The main thread's side of the shared log: what the other positions logged
// is merged into the station's log, kept in the .NET file and counted on the
// panels; this position's QSOs are handed to the net thread as they are
// committed; a shared log that cannot be reached is shown in a notice.
#include <cstdint>

#include "logger/keyer/logger.h"

namespace zelmor {

// One look at what the net thread has: deliveries merged and kept, the
// notice and the state beside the settings panel brought up to date, the
// score panel redrawn when the station's totals moved. True when the score
// panel was redrawn. Nothing without a shared log.
bool TakeOverNet(Logger& logger);

// Record `nr` was committed (and is on disk): it goes to the shared log.
void ShareCommittedQso(Logger& logger, int nr);

}  // namespace zelmor
