#include "logger/commands/rate_charts.h"

#include <algorithm>
#include <string>

#include "lib/ui/keyboard.h"
#include "lib/ui/popup.h"
#include "logger/commands/decimal.h"

namespace zelmor {
namespace {

constexpr int kBlue = 1, kGreen = 2, kLightRed = 12, kWhite = 15;
constexpr int kBarRows = 22;    // the j-th block of a bar sits on row 22 - j
constexpr int kLabelRow = 23;   // hours and bands
constexpr int kMaxHeight = 21;  // rows 21 up to 1
constexpr char kBlock = '\xDB';

void OpenChart(Logger& logger, std::string_view title) {
  Screen& s = logger.screen();
  OpenPopup(s, logger.popups, 1, 1, kScreenCols, kScreenRows, title, 11, 10);
  s.SetTextBackground(kBlue);
  s.SetTextColor(kWhite);
  s.ClrScr();
}

// A bar `width` columns wide from column x upwards, its count above it. A
// bar of full height has no row above it inside the window: its count goes
// into its own top row.
void DrawBar(Screen& s, int x, int width, int countCol, int count, int scale) {
  if (count == 0) return;
  const int height = BarHeight(count, scale);
  for (int j = 1; j <= height; ++j) s.WriteAttrRun(x, kBarRows - j, kBlock, width, s.TextAttr());
  const int countRow = std::max(kBarRows - 1 - height, kBarRows - kMaxHeight);
  s.WriteAttr(countCol, countRow, RightAligned(count, 2), s.TextAttr());
}

void CloseChart(Logger& logger) {
  Screen& s = logger.screen();
  ReadKeyCode(logger.console);
  ClosePopup(s, logger.popups);
  s.SetTextBackground(kGreen);
  FlushKeyboard(logger.console);
}

// Every QSO the station logged: this position's, then the other positions'
// (none without a shared log).
template <typename Visit>
void ForEachStationQso(QsoTable& table, const StationLog& station, Visit visit) {
  for (int k = 1; k < table.NextRecord; ++k) visit(static_cast<const QsoRecord&>(table.Slot(k)));
  ForEachOtherQso(station, [&visit](const std::string&, const QsoRecord& r) { visit(r); });
}

}  // namespace

HourCounts CountHours(QsoTable& table, const StationLog& station) {
  HourCounts counts{};
  ForEachStationQso(table, station, [&counts](const QsoRecord& r) {
    const long t = ReadDecimal(r.Time.View()).value_or(0);
    if (t < 0 || t / 100 >= static_cast<long>(counts.size())) return;
    ++counts[static_cast<std::size_t>(t / 100)];
  });
  return counts;
}

BandModeCounts CountBandsAndModes(QsoTable& table, const StationLog& station) {
  BandModeCounts counts{};
  ForEachStationQso(table, station, [&counts](const QsoRecord& r) {
    const int band = BandIndexOf(r.Band.View()), mode = ModeIndexOf(r.Mode.View());
    if (band == 0 || mode == 0) return;
    ++counts[static_cast<std::size_t>(band)][static_cast<std::size_t>(mode)];
  });
  return counts;
}

int ChartScale(int largest) { return largest / (kMaxHeight + 1) + 1; }

int BarHeight(int count, int scale) {
  const int height = count / scale;
  return height == 0 && count != 0 ? 1 : height;
}

void ShowHourChart(Logger& logger) {
  const HourCounts counts = CountHours(logger.table, logger.station);
  const int scale = ChartScale(*std::max_element(counts.begin(), counts.end()));
  OpenChart(logger, " QSOs - HOUR ");
  Screen& s = logger.screen();
  for (int h = 0; h < static_cast<int>(counts.size()); ++h) {
    s.WriteAttr(3 * h + 4, kLabelRow, std::to_string(h), s.TextAttr());
    DrawBar(s, 3 * h + 4, 1, 3 * h + 3, counts[static_cast<std::size_t>(h)], scale);
  }
  CloseChart(logger);
}

void ShowBandModeChart(Logger& logger) {
  const BandModeCounts counts = CountBandsAndModes(logger.table, logger.station);
  int largest = 0;
  for (int b = 1; b <= kBandCount; ++b)
    for (int m : {kModeSsb, kModeCw}) largest = std::max<int>(largest, counts[b][m]);
  const int scale = ChartScale(largest);
  OpenChart(logger, " QSOs-BAND-MODE ");
  Screen& s = logger.screen();
  s.WriteAttr(2, 4, std::string(2, kBlock) + " SSB", s.TextAttr());
  for (int b = 1; b <= kBandCount; ++b) {
    s.WriteAttr(11 * b + 1, kLabelRow, std::string(kBandTexts[static_cast<std::size_t>(b)]) + "m", s.TextAttr());
    DrawBar(s, 11 * b + 3, 2, 11 * b + 3, counts[b][kModeSsb], scale);
  }
  s.SetTextColor(kLightRed);
  s.WriteAttr(2, 2, std::string(2, kBlock) + " CW", s.TextAttr());
  for (int b = 1; b <= kBandCount; ++b) DrawBar(s, 11 * b, 2, 11 * b, counts[b][kModeCw], scale);
  CloseChart(logger);
  s.SetTextColor(kWhite);
}

}  // namespace zelmor
