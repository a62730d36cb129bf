#pragma once
// The typed commands that write the contest's output files. Each writes its
// file(s) completely beside the old ones and renames them into place; a
// file that cannot be written leaves the old one as it was, shows an error
// box naming the file and the reason, and the logger goes on. A file
// written is confirmed in a notice box.
#include "logger/core/logger.h"

namespace zelmor {

void AdifCommand(Logger& logger);      // <name>.ADI
void PrintLogCommand(Logger& logger);  // <name>.FIL, then <name>.CBR
void ResCommand(Logger& logger);       // <name>.RES

// The same writes without the notices; true when every file was written.
// PRINTLOG: the log-print dialog, then <name>.FIL, then <name>.CBR.
bool RunPrintLog(Logger& logger);
// ADIF: <name>.ADI.
bool RunAdifExport(Logger& logger);
// LOG/RES: <name>.RES.
bool RunResExport(Logger& logger);

}  // namespace zelmor
