#pragma once
// The two small time dialogs: the " GMT OK? " check of the program's clock
// (after a new contest is set up, Alt-T and the TIME command) and the
// correction of a logged QSO's time and date (Alt-F on an older record).
#include "logger/core/logger.h"

namespace zelmor {

// Shows the clock's UTC time and date for confirmation or correction. A
// changed time and an accepted date move the program's own clock (never the
// system clock); values the clock refuses leave it as it was, silently.
void SetClock(Logger& logger);

// Edits the Time and Date of the record on the entry line, in memory only:
// the log file gets them when the record is committed again or at quit.
void EditQsoTime(Logger& logger);

// The century of a two-digit year typed in the dialog: 50 or less is 20xx.
int DialogYear(int twoDigits);

}  // namespace zelmor
