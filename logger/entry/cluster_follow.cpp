#include "logger/entry/cluster_follow.h"

#include "lib/ui/cells.h"
#include "logger/cluster/cluster_link.h"
#include "logger/rig/rig_link.h"
#include "logger/screens/band_map.h"
#include "logger/screens/settings_panel.h"

namespace zelmor {
namespace {

constexpr int kStateCol = 56, kStateRow = 3;  // below the shared log's state
// The notice box, kept left of the statistics column.
constexpr int kNoticeRow = 20;
constexpr std::size_t kNoticeRoom = 46;
constexpr std::int64_t kAgeEveryMicros = 1'000'000;

void WriteState(Logger& logger) {
  Screen& s = logger.screen();
  const WindowState entry = s.SaveState();
  s.SetWindow(1, 1, kScreenCols, kScreenRows);
  std::string text = logger.ClusterStateText;
  text.resize(6, ' ');
  s.WriteAttr(kStateCol, kStateRow, text, 0x4F);
  s.RestoreState(entry);
}

}  // namespace

bool TakeOverCluster(Logger& logger) {
  if (!logger.cluster) return false;
  bool drew = false;
  ClusterLink& cluster = *logger.cluster;
  const std::uint64_t changesBefore = logger.spots.changes;
  ClusterLink::Followed& f = cluster.followed;
  if (const std::uint64_t serial = cluster.ReportSerial(); serial != f.serial) {
    f.serial = serial;
    const ClusterReport report = cluster.Report();
    logger.ClusterStateText =
        "CL " + std::to_string(std::min(report.connected, 9)) + "/" + std::to_string(std::min(report.configured, 9));
    WriteState(logger);
    drew = true;
    if (!report.problem.empty() && report.problem != f.problem && report.connected == 0)
      ShowNotice(logger, kNoticeRow, (std::string(kClusterSettingName) + " " + report.problem).substr(0, kNoticeRoom));
    f.problem = report.problem;
    if (BandMapVisible(logger)) DrawBandMap(logger);
  }
  // Between two keys this is all there is to do most of the time: a look
  // at two counters and the clock.
  const std::int64_t now = logger.clock.MonotonicMicros();
  if (const std::uint64_t handed = cluster.HandedSerial(); handed != f.handed) {
    f.handed = handed;
    // What the last key changed on the screen goes out before the spots
    // are taken in: the operator sees the key, not the spots' cost.
    logger.console.Present();
    for (const SpotLine& spot : cluster.TakeSpots()) AddSpot(logger.spots, spot, now);
    if (std::string said = cluster.TakeAnnouncement(); !said.empty()) {
      logger.SpotAnnouncement = std::move(said);
      ++logger.spots.changes;
    }
  }
  if (now - f.agedMicros >= kAgeEveryMicros) {
    f.agedMicros = now;
    AgeSpots(logger.spots, now);
  }
  // A terminal made wider or narrower gets its side map, or loses it.
  if ((logger.spots.changes != changesBefore && BandMapVisible(logger)) || SideMapOutOfDate(logger)) {
    DrawBandMap(logger);
    drew = true;
  }
  return drew;
}

bool TakeNextSpot(Logger& logger, bool up) {
  const int band = logger.table.CurrentBand, mode = logger.table.CurrentMode;
  int from = logger.LastSpotTenths;
  if (logger.rig && logger.rig->followed.report.answering) from = static_cast<int>(logger.rig->followed.report.hz / 100);
  const std::vector<const Spot*> spots = SpotsOn(logger.spots, band, mode);
  const Spot* found = nullptr;
  if (up) {
    for (const Spot* s : spots)
      if ((from == 0 || s->tenthsKhz > from) && MarkOf(logger, s->call, band, mode) != SpotMark::kDuplicate) {
        found = s;
        break;
      }
  } else {
    for (auto it = spots.rbegin(); it != spots.rend(); ++it)
      if ((from == 0 || (*it)->tenthsKhz < from) && MarkOf(logger, (*it)->call, band, mode) != SpotMark::kDuplicate) {
        found = *it;
        break;
      }
  }
  if (!found) return false;
  logger.LastSpotTenths = found->tenthsKhz;
  {
    auto guard = logger.TickGuard();  // the keyer's %1 sends the call
    logger.Current().Call = found->call;
  }
  logger.flags.CallChanged = true;
  if (logger.rig) logger.rig->Tune(std::int64_t{found->tenthsKhz} * 100, mode);
  if (BandMapVisible(logger)) DrawBandMap(logger);
  return true;
}

}  // namespace zelmor
