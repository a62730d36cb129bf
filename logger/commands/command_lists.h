#pragma once
// The typed commands that list: the QSOs with one province, the table of
// multipliers worked per band, and the popup of the province codes.
#include <string_view>

#include "logger/keyer/logger.h"

namespace zelmor {

constexpr Rect kLowerArea{1, 19, 60, 25};

// The logged QSOs whose province is `code`, seven to a page below the log,
// with a key between pages; the last page stays.
void ProvinceFilter(Logger& logger, std::string_view code);
// Per band the provinces worked and still needed, the current band marked;
// with a shared log, worked by any position of the station.
void MultiplierTable(Logger& logger);
// The 16 province codes and names in a popup, until a key (consumed).
void ProvinceList(Logger& logger);

}  // namespace zelmor
