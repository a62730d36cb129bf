#pragma once
// The typed commands that write the contest's output files, each confirmed
// in a notice box once its file is written.
#include "logger/core/logger.h"

namespace zelmor {

void AdifCommand(Logger& logger);      // <name>.ADI
void PrintLogCommand(Logger& logger);  // <name>.FIL, then <name>.CBR
void ResCommand(Logger& logger);       // <name>.RES

}  // namespace zelmor
