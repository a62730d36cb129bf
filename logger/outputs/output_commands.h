#pragma once
// The output commands as the command line runs them. Each writes its
// file(s) completely beside the old ones and renames them into place; a
// file that cannot be written leaves the old one as it was, shows an error
// box naming the file and the reason, and the logger goes on.
#include "logger/core/logger.h"

namespace zelmor {

// PRINTLOG: the log-print dialog, then <name>.FIL, then <name>.CBR.
bool RunPrintLog(Logger& logger);
// ADIF: <name>.ADI.
bool RunAdifExport(Logger& logger);
// LOG/RES: <name>.RES.
bool RunResExport(Logger& logger);

}  // namespace zelmor
