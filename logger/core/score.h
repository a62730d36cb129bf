#pragma once
// The score as the STATISTICS panel shows it, counted from the model: per
// band QSOs, multipliers and points, their sums, QSOs per mode, the
// operating time and the call-database size.
#include <array>
#include <cstdint>

#include "logger/core/bands.h"
#include "logger/core/logger_model.h"

namespace zelmor {

struct ScoreInfo {
  struct Band {
    int qsos = 0, multipliers = 0;
    std::int32_t points = 0;
  };
  std::array<Band, kBandCount + 1> bands{};  // [1..6]
  int currentBand = 0;
  int qsos = 0;  // the QSO count the rate and the sum show
  std::int32_t multipliers = 0, points = 0;
  int ssbQsos = 0, cwQsos = 0;
  std::uint32_t operatingTicks = 0;
  int dbSize = 0;
};

// The score for n QSOs of this position (callers count a QSO just
// committed) and, with a shared log, the other positions' QSOs. Recounts
// worked.WorkedCount from the province slots (all sixteen, so a gap would
// not hide a later province) and leaves the sums in TotalMultipliers and
// TotalPoints for the outputs.
ScoreInfo TallyScore(LoggerModel& model, int n);

}  // namespace zelmor
