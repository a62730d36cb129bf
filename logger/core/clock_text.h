#pragma once
// The QSO time and date as records store them.
#include <string>

#include "lib/console/clock.h"

namespace zelmor {

// HHMM of the current UTC time: always a valid time of day.
std::string UtcTimeText(const Clock& clock);
// DDMMYY of the current UTC date.
std::string DateText(const Clock& clock);
// The CW greeting for the time of day: "GM" from 00:01 to 11:59, "GA" from
// 12:00 to 18:59, "GE" from 19:00 to midnight.
std::string GreetingText(const Clock& clock);

}  // namespace zelmor
