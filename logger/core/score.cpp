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
  const StationTotals& others = model.station.others;
  model.worked.WorkedCount.fill(0);
  for (int band = 1; band <= kBandCount; ++band) {
    const auto b = static_cast<std::size_t>(band);
    const auto& slots = model.worked.slots[b];
    const int worked =
        static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const std::string& s) { return !s.empty(); }));
    model.worked.WorkedCount[b] = worked;
    // The whole station's figures: the other positions' QSOs count too,
    // each province once however many positions worked it.
    const int stationWorked = others.qsos > 0 ? StationMultipliers(model.station, band, slots) : worked;
    const std::int32_t points = t.PointsPerBand[b] + others.PointsPerBand[b];
    score.bands[b] = {t.QsoPerBand[b] + others.QsoPerBand[b], stationWorked, points};
    score.multipliers += stationWorked;
    score.points += points;
  }
  model.TotalMultipliers = score.multipliers;
  model.TotalPoints = score.points;
  score.currentBand = t.CurrentBand;
  score.qsos = n + others.qsos;  // the station's QSOs, every position's
  score.ssbQsos = t.QsoPerMode[kModeSsb] + others.QsoPerMode[kModeSsb];
  score.cwQsos = t.QsoPerMode[kModeCw] + others.QsoPerMode[kModeCw];
  score.dbSize = model.db.DbCount;
  return score;
}

}  // namespace zelmor
