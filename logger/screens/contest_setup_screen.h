#pragma once
// The set-up screen of a new contest: station data, category, class and
// keying port, then a new contest file with the default CW messages.
#include "logger/core/logger.h"

namespace zelmor {

enum class SetupResult { kAccepted, kAborted };

// Runs before the main screen exists, when ParFileName is missing. On
// Ctrl-Enter it writes the contest file and sets NewContest. On Esc it
// leaves "Program aborted by user..." on a cleared screen and writes
// nothing; the caller then ends the program.
SetupResult RunSetupScreen(Logger& logger);

}  // namespace zelmor
