#pragma once
#include <chrono>

#include "logger/core/logger.h"

namespace zelmor {

// Asks "Are you sure ?"; true when the operator confirmed and every file was
// written, false (entry line as it was) when declined.
bool QuitDialog(Logger& logger);
// The writing a confirmed quit does: the contest file, the log, and the
// call database when it learnt calls, waiting at most `patience` for
// another holder of its lock. Also what SIGTERM and SIGHUP do.
void SaveAllAtQuit(Logger& logger, std::chrono::milliseconds patience);
// The end when QSO `qso` could not be written to the log (errno `err`):
// the keyer is stopped, the other files are saved as at quit, and the
// message names the QSO and every other file that could not be saved.
[[noreturn]] void EndAfterQsoNotWritten(Logger& logger, int qso, int err);

}  // namespace zelmor
