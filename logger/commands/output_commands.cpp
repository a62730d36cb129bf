#include "logger/commands/output_commands.h"

#include "logger/commands/settings_panel.h"
#include "logger/outputs/output_commands.h"

namespace zelmor {
namespace {

constexpr int kFirstNoticeRow = 19, kSecondNoticeRow = 20;

}  // namespace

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
