#pragma once
// The STATISTICS column on the right of the main screen: per-band QSOs,
// multipliers and points, their sums, QSOs per mode, the rate, the claimed
// score, the operating time and the call-database size.
#include "logger/core/logger.h"

namespace zelmor {

// Redraws the whole panel for n QSOs (callers count a QSO just committed).
// Recomputes worked.WorkedCount from the province slots and leaves the sums
// in TotalMultipliers and TotalPoints for the outputs. Ends in the QSO window.
void DrawScorePanel(Logger& logger, int n);

}  // namespace zelmor
