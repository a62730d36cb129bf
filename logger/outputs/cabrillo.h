#pragma once
// The contest submission file <name>.CBR, Cabrillo 2.0: the header tags,
// then one "QSO:" line per logged QSO in fixed columns, then END-OF-LOG.
#include <string>
#include <string_view>

#include "logger/core/logger_model.h"

namespace zelmor {

// Field formatters, each of one stored text.
std::string CabrilloFreq(std::string_view band);  // "20 " -> "14000", right-aligned in 5
std::string CabrilloMode(std::string_view mode);  // "PH" for SSB, else "CW"
std::string CabrilloDate(std::string_view date);  // DDMMYY -> YYYY-MM-DD
std::string CabrilloCall(std::string_view call);  // 13 characters, blanks removed, left-aligned
std::string CabrilloExch(std::string_view text);  // 6 characters, blanks removed, right-aligned

// The CATEGORY band: "160M", "80M " .. "10M " for one used band, "ALL " for
// more. With no band marked (a caller that printed no log) the entry
// line's band stands in, as it always counts as used.
std::string CabrilloBandWord(const LoggerModel& logger);
// The whole file. Reads the station texts and the used bands that the
// printed log leaves in logger.printLog.
std::string CabrilloText(const LoggerModel& logger);
// Replaces <name>.CBR atomically; 0 or the errno.
int WriteCabrillo(const LoggerModel& logger);
std::string CabrilloFileName(const LoggerModel& logger);

}  // namespace zelmor
