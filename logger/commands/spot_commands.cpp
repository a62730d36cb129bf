#include "logger/commands/spot_commands.h"

#include "logger/cluster/cluster_link.h"
#include "logger/core/clock_text.h"
#include "logger/core/spot_line.h"
#include "logger/net/net_link.h"
#include "logger/rig/rig_link.h"
#include "logger/screens/band_map.h"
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
  else if (!logger.cluster && !logger.net) why = "No spot node - set ZELMOR_CLUSTER";
  if (!why.empty()) {
    ShowNotice(logger, kNoticeRow, " " + why + " ");
    return;
  }
  const std::int64_t tenths = logger.rig->followed.report.hz / 100;
  const std::string khz = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  const std::string call = logger.table.Slot(last).Call.Str();
  // The station's other positions hear of it through the shared log,
  // whether or not a node takes it.
  if (logger.net) {
    const std::string spotter = (logger.station.own.empty() ? "ZELMOR" : logger.station.own) + "-ZL";
    const std::string line = "DX de " + spotter + ": " + khz + " " + call + " " + UtcTimeText(logger.clock) + "Z";
    logger.net->QueueSpot(line);
    if (const auto spot = ParseSpotLine(line)) AddSpot(logger.spots, *spot, logger.clock.MonotonicMicros());
  }
  const bool toNode = logger.cluster && logger.cluster->Send("DX " + khz + " " + call);
  if (logger.cluster && !toNode && !logger.net) {
    ShowNotice(logger, kNoticeRow, " No spot node logged in ");
    return;
  }
  ShowNotice(logger, kNoticeRow, " Spotted: " + khz + " " + call + " ");
  if (BandMapVisible(logger)) DrawBandMap(logger);
}

}  // namespace zelmor
