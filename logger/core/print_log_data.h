#pragma once
// What the log-print dialog collects for the paper log and the Cabrillo
// file. Kept in memory for the run only: the next PRINTLOG asks again.
#include <array>
#include <cstdint>
#include <string>

#include "logger/core/bands.h"

namespace zelmor {

struct PrintLogData {
  std::string RigText, AntennaText, OperatorsText, ClubText;  // at most 35 characters each
  std::uint16_t PowerWatts = 0;
  int LinesPerPage = 30;  // 30..70
  // Bands that occur in the log or on the entry line, [1..6]; recomputed by
  // every printed log, read by the Cabrillo file's category.
  std::array<bool, kBandCount + 1> BandUsed{};
};

}  // namespace zelmor
