#include "logger/screens/score_panel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/ui/cells.h"
#include "lib/ui/number_text.h"

namespace zelmor {
namespace {

constexpr int kCyan = 3, kGreen = 2, kWhite = 15;
constexpr std::uint8_t kCurrentBandMask = 0x50;
constexpr int kPanelTextWidth = 17;
// Operating time is counted in keyer ticks: 65535 make an hour, 1094 a minute.
constexpr std::uint32_t kTicksPerHour = 65535, kTicksPerMinute = 1094;

void DrawFrameLines(Screen& screen) {
  const std::string rule(kPanelTextWidth, static_cast<char>(205));
  const std::string dashes(kPanelTextWidth, '-');
  for (const int row : {1, 3, 14, 17, 19, 22}) screen.WriteFrom(2, row, rule);
  screen.WriteFrom(6, 2, "STATISTICS");
  screen.WriteFrom(2, 4, "BAND QSO MULT PTs");
  screen.WriteFrom(2, 5, dashes);
  screen.WriteFrom(2, 12, dashes);
  screen.WriteFrom(2, 13, "SUM");
  screen.WriteFrom(2, 15, "SSB=      CW=");
  screen.WriteFrom(2, 16, "#QSO/h");
  screen.WriteFrom(2, 18, "SCORE");
}

void DrawOperatingTime(Screen& screen, std::uint32_t ticks) {
  const long hours = ticks / kTicksPerHour;
  const long minutes = (ticks % kTicksPerHour) / kTicksPerMinute;
  screen.WriteFrom(3, 20, RightAligned(hours, 2) + " HOUR " + RightAligned(minutes, 2) + " MIN");
  screen.WriteFrom(3, 21, "DB SIZE");
}

// One band's row; returns the band's multipliers, counted afresh from its
// province slots (all sixteen, so a gap would not hide a later province).
int DrawBandRow(Logger& logger, int band) {
  Screen& screen = logger.screen();
  const auto b = static_cast<std::size_t>(band);
  const int row = band + 5;
  const auto& slots = logger.worked.slots[b];
  const int worked =
      static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const std::string& s) { return !s.empty(); }));
  logger.worked.WorkedCount[b] = worked;
  screen.WriteFrom(3, row, kBandTexts[b]);
  screen.WriteFrom(7, row, RightAligned(logger.table.QsoPerBand[b], 3));
  screen.WriteFrom(12, row, RightAligned(worked, 2));
  screen.WriteFrom(14, row, RightAligned(logger.table.PointsPerBand[b], 5));
  if (band == logger.table.CurrentBand) ToggleRun(screen, 2, row, kPanelTextWidth, kCurrentBandMask);
  return worked;
}

// During the first hour of operating time the rate is the QSO count itself.
std::string RateText(int n, std::uint32_t ticks) {
  if (ticks > kTicksPerHour) return NumberText(n / (static_cast<double>(ticks) / kTicksPerHour), 5, 1);
  return RightAligned(n, 5);
}

}  // namespace

void DrawScorePanel(Logger& logger, int n) {
  Screen& screen = logger.screen();
  std::uint32_t ticks = 0;
  {
    auto guard = logger.TickGuard();  // the user tick counts it up
    ticks = logger.contest.OperatingTicks;
  }
  logger.TotalMultipliers = 0;
  logger.TotalPoints = 0;
  logger.worked.WorkedCount.fill(0);

  screen.SetTextBackground(kCyan);
  screen.SetWindow(kScorePanel);
  screen.ClrScr();
  screen.SetTextColor(kWhite);
  DrawFrameLines(screen);
  DrawOperatingTime(screen, ticks);

  for (int band = 1; band <= kBandCount; ++band) {
    logger.TotalMultipliers += DrawBandRow(logger, band);
    logger.TotalPoints += logger.table.PointsPerBand[static_cast<std::size_t>(band)];
  }

  screen.WriteFrom(13, 16, RateText(n, ticks));
  screen.WriteFrom(6, 13,
             RightAligned(n, 4) + " " + RightAligned(logger.TotalMultipliers, 3) + " " +
                 RightAligned(logger.TotalPoints, 4));
  const long long score = static_cast<long long>(logger.TotalMultipliers) * logger.TotalPoints;
  screen.WriteFrom(12, 18, RightAligned(static_cast<long>(score), 7));
  screen.WriteFrom(6, 15, std::to_string(logger.table.QsoPerMode[1]));
  screen.WriteFrom(15, 15, std::to_string(logger.table.QsoPerMode[2]));
  screen.WriteFrom(13, 21, RightAligned(logger.db.DbCount, 5));

  screen.SetTextBackground(kGreen);
  screen.SetWindow(kQsoWindow);
}

}  // namespace zelmor
