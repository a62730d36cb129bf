#pragma once
// What the check panel lists for a call on the entry line: the earlier
// QSOs with the same duplicate key, each for its band and mode cell, and
// whether the call lacks a Polish prefix.
#include <string>
#include <string_view>
#include <vector>

#include "logger/core/qso_record.h"
#include "logger/core/qso_table.h"
#include "logger/core/station_log.h"

namespace zelmor {

struct WorkedBefore {
  struct Line {
    QsoRecord record;
    int band = 0, mode = 0;  // the cell: band 1..6, kModeSsb or kModeCw
    bool duplicate = false;  // on the entry's band and mode
    std::string station;     // the other position that logged it; empty for this one's
  };
  bool prefixWarning = false;  // "unvalid QSO..."
  std::vector<Line> lines;
  bool duplicate = false;  // one of the lines is a duplicate
};

// Records 1..CurrentRecord-1 only (an edited QSO is a duplicate only of an
// earlier one), in log order; a record whose band or mode no cell shows is
// left out. The start-up call "SP" with empty band and mode finds nothing
// to warn about and no duplicate.
// With a shared log (`station`) the other positions' QSOs follow, in the
// order they came: for a new entry all of them, for an older QSO only those
// logged before it.
WorkedBefore FindWorkedBefore(const QsoTable& table, std::string_view call, std::string_view band,
                              std::string_view mode, const StationLog* station = nullptr);

}  // namespace zelmor
