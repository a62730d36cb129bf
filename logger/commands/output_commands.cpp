#include "logger/commands/output_commands.h"

#include <string>

#include "logger/outputs/adif.h"
#include "logger/outputs/cabrillo.h"
#include "logger/outputs/printed_log.h"
#include "logger/outputs/res_file.h"
#include "logger/screens/print_log_dialog.h"
#include "logger/screens/settings_panel.h"
#include "logger/screens/write_failure.h"

namespace zelmor {
namespace {

constexpr int kFirstNoticeRow = 19, kSecondNoticeRow = 20;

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

void AdifCommand(Logger& logger) {
  // The writers report a failure themselves; a notice confirms only a file written.
  if (RunAdifExport(logger)) ShowNotice(logger, kFirstNoticeRow, "Conversion ready -> " + logger.ContestName + ".ADI !");
}

void PrintLogCommand(Logger& logger) {
  if (!RunPrintLog(logger)) return;
  ShowNotice(logger, kFirstNoticeRow, "Contest log OK -> " + logger.ContestName + ".FIL !");
  ShowNotice(logger, kSecondNoticeRow, "CABRILLO LOG OK -> " + logger.ContestName + ".CBR !");
}

void ResCommand(Logger& logger) {
  if (RunResExport(logger)) ShowNotice(logger, kFirstNoticeRow, "Conversion ready -> " + logger.ContestName + ".RES !");
}

}  // namespace zelmor
