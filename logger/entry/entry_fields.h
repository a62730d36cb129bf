#pragma once
// The three editors of the entry line. Each edits its field of the current
// record in place, runs the keys that act on the whole logger and returns a
// FieldExit code that tells the entry loop where to go next.
#include "logger/core/logger.h"
#include "logger/entry/field_exit.h"

namespace zelmor {

int EditCall(Logger& logger);
int EditReport(Logger& logger, int col, PString<3>& report);
int EditProvince(Logger& logger);

}  // namespace zelmor
