#pragma once
// The two rate charts of the QSO/H and QSO/M commands: logged QSOs per UTC
// hour, and per band and mode, as full-screen bar charts scaled to the
// tallest bar. Counts are taken afresh from the log on every call; with a
// shared log they are the whole station's, the other positions' QSOs too.
#include <array>
#include <cstdint>

#include "logger/core/bands.h"
#include "logger/keyer/logger.h"
#include "logger/core/station_log.h"

namespace zelmor {

using HourCounts = std::array<std::uint16_t, 24>;
// [band 1..6][mode 1..2]; index 0 of each is unused.
using BandModeCounts = std::array<std::array<std::uint16_t, 3>, kBandCount + 1>;

// Logged QSOs per hour of their Time. A Time that is not a number counts in
// hour 0; one of 2400 or more, or negative, has no hour and is skipped.
HourCounts CountHours(QsoTable& table, const StationLog& station);
// Logged QSOs per band and mode; a record whose band or mode text is not
// one of the tables' is skipped.
BandModeCounts CountBandsAndModes(QsoTable& table, const StationLog& station);

// One scale for all bars of a chart, so that no bar exceeds 21 rows.
int ChartScale(int largest);
// A bar's height: count / scale, but at least 1 for a count that is not 0.
int BarHeight(int count, int scale);

// The charts: drawn, then held until a key, which is consumed.
void ShowHourChart(Logger& logger);
void ShowBandModeChart(Logger& logger);

}  // namespace zelmor
