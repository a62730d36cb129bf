#include "logger/commands/output_commands.h"

#include "logger/commands/settings_panel.h"

namespace zelmor {
namespace {

constexpr int kFirstNoticeRow = 19, kSecondNoticeRow = 20;

// The output writers. Each returns true when its file is written, and has
// already reported a failure itself when it returns false.
// TODO(outputs): these become RunAdifExport, RunPrintLog and RunResExport
// of logger/outputs; until then nothing is written and nothing confirmed.
bool WriteAdif(Logger&) { return false; }
bool WritePrintedLogAndCabrillo(Logger&) { return false; }
bool WriteRes(Logger&) { return false; }

}  // namespace

void AdifCommand(Logger& logger) {
  if (WriteAdif(logger)) ShowNotice(logger, kFirstNoticeRow, "Conversion ready -> " + logger.ContestName + ".ADI !");
}

void PrintLogCommand(Logger& logger) {
  if (!WritePrintedLogAndCabrillo(logger)) return;
  ShowNotice(logger, kFirstNoticeRow, "Contest log OK -> " + logger.ContestName + ".FIL !");
  ShowNotice(logger, kSecondNoticeRow, "CABRILLO LOG OK -> " + logger.ContestName + ".CBR !");
}

void ResCommand(Logger& logger) {
  if (WriteRes(logger)) ShowNotice(logger, kFirstNoticeRow, "Conversion ready -> " + logger.ContestName + ".RES !");
}

}  // namespace zelmor
