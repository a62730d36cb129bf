#pragma once
// The STATISTICS column on the right of the main screen: per-band QSOs,
// multipliers and points, their sums, QSOs per mode, the rate, the claimed
// score, the operating time and the call-database size.
#include "logger/core/score.h"
#include "logger/keyer/logger.h"

namespace zelmor {

// Redraws the whole panel from the score. Ends in the QSO window.
void DrawScorePanel(Screen& screen, const ScoreInfo& score);

// Tallies the score for n QSOs (callers count a QSO just committed; see
// TallyScore) and draws it.
void DrawScorePanel(Logger& logger, int n);

}  // namespace zelmor
