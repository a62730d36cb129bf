#pragma once
// The station's log as the outputs write it: without a shared log, this
// position's QSOs in log order; with one, every position's QSOs in time
// order, each with its transmitter number (the position's place among the
// station's position names in name order, from 0, and its name).
#include <string_view>
#include <vector>

#include "logger/core/qso_table.h"
#include "logger/core/station_log.h"

namespace zelmor {

struct StationRecord {
  const QsoRecord* record = nullptr;
  int transmitter = 0;
  std::string_view station;  // the position's name; empty without a shared log
};

std::vector<StationRecord> WholeStationLog(const QsoTable& table, const StationLog& log);

}  // namespace zelmor
