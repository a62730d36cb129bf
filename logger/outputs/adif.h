#pragma once
// The ADIF export <name>.ADI: a header line, then per QSO two lines of
// "<field:length>value" pieces ended by <eor>, and an empty line.
#include <string>
#include <string_view>

#include "logger/core/logger_model.h"

namespace zelmor {

// Field builders: each piece ends with one blank; "" when the stored value
// gives nothing an importer could take (a damaged date, an unknown band).
std::string AdifCallPiece(std::string_view call);  // the whole call, blanks removed
std::string AdifDatePiece(std::string_view date);  // DDMMYY -> YYYYMMDD, 19YY above 90
std::string AdifTimePiece(std::string_view time);
std::string AdifBandPiece(std::string_view band);  // "160m", "80m" ...
std::string AdifModePiece(std::string_view mode);
std::string AdifReportPiece(std::string_view tag, std::string_view report);

// The whole file; the header carries today's date from the program's clock.
std::string AdifText(const LoggerModel& logger);
// Replaces <name>.ADI atomically; 0 or the errno.
int WriteAdif(const LoggerModel& logger);
std::string AdifFileName(const LoggerModel& logger);

}  // namespace zelmor
