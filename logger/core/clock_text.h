#pragma once
// The QSO time and date as records store them.
#include <string>

#include "lib/console/clock.h"

namespace zelmor {

// HHMM of the current UTC time: always a valid time of day.
std::string UtcTimeText(const Clock& clock);
// DDMMYY of the current UTC date.
std::string DateText(const Clock& clock);

}  // namespace zelmor
