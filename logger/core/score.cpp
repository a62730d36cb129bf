#include "logger/core/score.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace zelmor {

ScoreInfo TallyScore(LoggerModel& model, int n) {
  ScoreInfo score;
  {
    auto guard = model.TickGuard();  // the user tick counts it up
    score.operatingTicks = model.contest.OperatingTicks;
  }
  const QsoTable& t = model.table;
  model.worked.WorkedCount.fill(0);
  for (int band = 1; band <= kBandCount; ++band) {
    const auto b = static_cast<std::size_t>(band);
    const auto& slots = model.worked.slots[b];
    const int worked =
        static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const std::string& s) { return !s.empty(); }));
    model.worked.WorkedCount[b] = worked;
    score.bands[b] = {t.QsoPerBand[b], worked, t.PointsPerBand[b]};
    score.multipliers += worked;
    score.points += t.PointsPerBand[b];
  }
  model.TotalMultipliers = score.multipliers;
  model.TotalPoints = score.points;
  score.currentBand = t.CurrentBand;
  score.qsos = n;
  score.ssbQsos = t.QsoPerMode[kModeSsb];
  score.cwQsos = t.QsoPerMode[kModeCw];
  score.dbSize = model.db.DbCount;
  return score;
}

}  // namespace zelmor
