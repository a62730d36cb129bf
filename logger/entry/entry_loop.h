#pragma once
#include "logger/core/logger.h"

namespace zelmor {

// The QSO entry loop: CALL, the two reports and the province, over and over.
// Returns when the operator has confirmed quitting (files written).
void RunEntryLoop(Logger& logger);
// Accepts the QSO on the entry line: time, database, multiplier, the record
// on disk, the score; then the entry moves to the next row.
void CommitQso(Logger& logger);

}  // namespace zelmor
