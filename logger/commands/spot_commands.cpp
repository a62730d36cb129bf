#include "logger/commands/spot_commands.h"

#include "logger/cluster/cluster_link.h"
#include "logger/rig/rig_link.h"
#include "logger/screens/score_panel.h"
#include "logger/screens/settings_panel.h"

namespace zelmor {
namespace {

constexpr int kNoticeRow = 20;

}  // namespace

void ToggleBandMap(Logger& logger) {
  logger.BandMapShown = !logger.BandMapShown;
  // The statistics come back whole when it goes.
  DrawScorePanel(logger, logger.table.NextRecord - 1);
}

void SpotLastQso(Logger& logger) {
  const int last = logger.table.NextRecord - 1;
  const bool radio = logger.rig && logger.rig->followed.report.answering;
  std::string why;
  if (last < 1) why = "No QSO to spot";
  else if (!radio) why = "No radio to read the frequency from - set ZELMOR_RIG";
  else if (!logger.cluster) why = "No spot node - set ZELMOR_CLUSTER";
  if (why.empty()) {
    const std::int64_t tenths = logger.rig->followed.report.hz / 100;
    const std::string line = "DX " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " +
                             logger.table.Slot(last).Call.Str();
    if (!logger.cluster->Send(line)) why = "No spot node logged in";
    else ShowNotice(logger, kNoticeRow, " Spotted: " + line.substr(3) + " ");
  }
  if (!why.empty()) ShowNotice(logger, kNoticeRow, " " + why + " ");
}

}  // namespace zelmor
