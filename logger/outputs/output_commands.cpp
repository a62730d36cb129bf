#include "logger/outputs/output_commands.h"

#include <string>

#include "logger/core/write_failure.h"
#include "logger/outputs/adif.h"
#include "logger/outputs/cabrillo.h"
#include "logger/outputs/print_log_dialog.h"
#include "logger/outputs/printed_log.h"
#include "logger/outputs/res_file.h"

namespace zelmor {
namespace {

// True when the file was written; otherwise tells the operator which file
// and why. The contest goes on: the log itself is safe in its own file.
bool Written(Logger& logger, const std::string& name, int err) {
  if (err == 0) return true;
  ShowFileNotWritten(logger, name, err);
  return false;
}

}  // namespace

bool RunPrintLog(Logger& logger) {
  PrintLogDialog(logger);
  return Written(logger, PrintedLogFileName(logger), WritePrintedLog(logger)) &&
         Written(logger, CabrilloFileName(logger), WriteCabrillo(logger));
}

bool RunAdifExport(Logger& logger) { return Written(logger, AdifFileName(logger), WriteAdif(logger)); }

bool RunResExport(Logger& logger) { return Written(logger, ResFileName(logger), WriteRes(logger)); }

}  // namespace zelmor
