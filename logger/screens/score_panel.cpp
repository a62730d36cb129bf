/*
 * Draws the statistics panel in its own cyan window: frame text, operating time, one row per band,
 * sums, rate, mode counts, claimed score and database size. It then returns to the green QSO
 * window. The Logger overload hands the column to the band map while that is shown. Otherwise it
 * tallies the score for n QSOs and draws it, adding the side band map when BandMapVisible says so.
 */
#include "logger/screens/score_panel.h"

#include "logger/screens/band_map.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/ui/cells.h"
#include "lib/ui/number_text.h"

namespace zelmor {
namespace {

constexpr int kCyan = 3, kGreen = 2, kWhite = 15;
// Passed to ToggleRun over the current band's row to mark that row.
constexpr std::uint8_t kCurrentBandMask = 0x50;
constexpr int kPanelTextWidth = 17;
// Operating time is counted in keyer ticks: 65535 make an hour, 1094 a minute.
constexpr std::uint32_t kTicksPerHour = 65535, kTicksPerMinute = 1094;

void DrawFrameLines(Screen& screen) {
  const std::string rule(kPanelTextWidth, static_cast<char>(205));
  const std::string dashes(kPanelTextWidth, '-');
  // Band rows sit at band+5, between the dash lines on rows 5 and 12.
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
  // Example: 70000 ticks give 1 hour and (70000-65535)/1094 = 4 minutes.
  const long minutes = (ticks % kTicksPerHour) / kTicksPerMinute;
  screen.WriteFrom(3, 20, RightAligned(hours, 2) + " HOUR " + RightAligned(minutes, 2) + " MIN");
  screen.WriteFrom(3, 21, "DB SIZE");
}

void DrawBandRow(Screen& screen, const ScoreInfo& score, int band) {
  const ScoreInfo::Band& b = score.bands[static_cast<std::size_t>(band)];
  const int row = band + 5;
  screen.WriteFrom(3, row, kBandTexts[static_cast<std::size_t>(band)]);
  screen.WriteFrom(7, row, RightAligned(b.qsos, 3));
  screen.WriteFrom(12, row, RightAligned(b.multipliers, 2));
  screen.WriteFrom(14, row, RightAligned(b.points, 5));
  if (band == score.currentBand) ToggleRun(screen, 2, row, kPanelTextWidth, kCurrentBandMask);
}

// During the first hour of operating time the rate is the QSO count itself.
std::string RateText(int n, std::uint32_t ticks) {
  // After the first hour the rate is QSOs per elapsed hour with one decimal. Example: 150 QSOs
  // over 131070 ticks (two hours) show 75.0.
  if (ticks > kTicksPerHour) return NumberText(n / (static_cast<double>(ticks) / kTicksPerHour), 5, 1);
  return RightAligned(n, 5);
}

}  // namespace

void DrawScorePanel(Screen& screen, const ScoreInfo& score) {
  screen.SetTextBackground(kCyan);
  screen.SetWindow(kScorePanel);
  screen.ClrScr();
  screen.SetTextColor(kWhite);
  DrawFrameLines(screen);
  DrawOperatingTime(screen, score.operatingTicks);
  for (int band = 1; band <= kBandCount; ++band) DrawBandRow(screen, score, band);

  screen.WriteFrom(13, 16, RateText(score.qsos, score.operatingTicks));
  screen.WriteFrom(6, 13,
             RightAligned(score.qsos, 4) + " " + RightAligned(score.multipliers, 3) + " " +
                 RightAligned(score.points, 4));
  // The product is formed in long long so that multipliers times points is not done in int.
  const long long total = static_cast<long long>(score.multipliers) * score.points;
  screen.WriteFrom(12, 18, RightAligned(static_cast<long>(total), 7));
  screen.WriteFrom(6, 15, std::to_string(score.ssbQsos));
  screen.WriteFrom(15, 15, std::to_string(score.cwQsos));
  screen.WriteFrom(13, 21, RightAligned(score.dbSize, 5));

  // Ends in the QSO window with its green background, so callers go on writing there.
  screen.SetTextBackground(kGreen);
  screen.SetWindow(kQsoWindow);
}

void DrawScorePanel(Logger& logger, int n) {
  // The band map stands in the column while it is shown, and follows what
  // the statistics would.
  if (logger.BandMapShown) {
    DrawBandMap(logger);
    return;
  }
  // Tallies for n QSOs, the same count the header says callers pass.
  DrawScorePanel(logger.screen(), TallyScore(logger, n));
  if (BandMapVisible(logger)) DrawBandMap(logger);  // the side map, in a wide terminal
}

}  // namespace zelmor
