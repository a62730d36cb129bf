#include "logger/entry/net_follow.h"

#include <cstdlib>

#include "lib/ui/cells.h"
#include "logger/core/spot_line.h"
#include "logger/screens/band_map.h"
#include "logger/screens/score_panel.h"
#include "logger/screens/settings_panel.h"
#include "logger/core/station_file.h"
#include "logger/net/net_link.h"
#include "logger/entry/screen_write.h"

namespace zelmor {
namespace {

// The notice line, over the settings panel's last row (the radio's notice
// stands one row higher, so that both can).
constexpr int kNoticeRow = 8, kNoticeCol = 2, kNoticeWidth = 59;
constexpr std::uint8_t kNoticeAttr = 0x4F;  // white on red
constexpr int kStateCol = 56;               // beside the settings panel's title
constexpr std::uint8_t kStateAttr = 0x4F;   // the panel's white on red

std::string SkewText(int seconds) {
  const int minutes = (std::abs(seconds) + 30) / 60;
  const std::string amount = minutes >= 120 ? std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min"
                                            : std::to_string(minutes) + " min";
  return "NET: this clock is " + amount + (seconds > 0 ? " behind" : " ahead of") + " the server's - set it";
}

std::string NoticeText(const NetLink::Followed& f, const NetReport& r) {
  if (r.connected && r.clockSkewSeconds != 0) return SkewText(r.clockSkewSeconds);
  if (r.connected || r.problem.empty()) return "";
  std::string tail = ": " + r.problem;
  if (r.unsent > 0) tail += " - " + std::to_string(r.unsent) + (r.unsent == 1 ? " QSO to send" : " QSOs to send");
  // The servers give way when the line is short of room: the reason and
  // the count are what the operator needs.
  std::string head = "NET " + f.servers;
  const std::size_t room = kNoticeWidth - 1;
  if (head.size() + tail.size() > room) {
    // Without room for a useful part of a server's name, none is shown.
    const std::size_t keep = room > tail.size() + 3 ? room - tail.size() - 3 : 0;
    head = keep >= 12 ? head.substr(0, keep) + "..." : "NET";
  }
  return (head + tail).substr(0, room);
}

std::string StateText(const NetReport& r) {
  std::string text;
  if (r.connected)
    text = r.unsent == 0 ? "NET OK" : "NET>" + std::to_string(std::min(r.unsent, 99));
  else
    text = r.unsent == 0 ? "NET --" : "NET!" + std::to_string(std::min(r.unsent, 99));
  text.resize(6, ' ');
  return text;
}

void ShowReport(Logger& logger, NetLink& net) {
  NetLink::Followed& f = net.followed;
  const std::uint64_t serial = net.ReportSerial();
  if (serial == f.serial) return;
  f.serial = serial;
  f.report = net.Report();
  logger.NetStateText = StateText(f.report);
  WriteOnScreen(logger, kStateCol, 2, logger.NetStateText, kStateAttr);
  const std::string text = NoticeText(f, f.report);
  if (text == f.noticeText) return;
  f.noticeText = text;
  // The notice stands on the panel's setup row, which comes back with it gone.
  if (text.empty()) {
    const WindowState entry = logger.screen().SaveState();
    DrawPanelSetupRow(logger);
    logger.screen().RestoreState(entry);
    return;
  }
  std::string line = " " + text;
  line.resize(kNoticeWidth, ' ');
  WriteOnScreen(logger, kNoticeCol, kNoticeRow, line, kNoticeAttr);
}

}  // namespace

bool TakeOverNet(Logger& logger) {
  if (!logger.net) return false;
  NetLink& net = *logger.net;
  ShowReport(logger, net);
  // The other positions' spots, on the band map beside the nodes' own.
  if (const std::vector<std::string> spots = net.TakeSpots(); !spots.empty()) {
    const std::int64_t now = logger.clock.MonotonicMicros();
    bool kept = false;
    for (const std::string& line : spots)
      if (const auto spot = ParseSpotLine(line)) kept = AddSpot(logger.spots, *spot, now) || kept;
    if (kept && BandMapVisible(logger)) DrawBandMap(logger);
  }
  const std::vector<NetDelivery> delivered = net.TakeDelivered();
  if (delivered.empty()) return false;
  std::string records;
  bool moved = false;
  for (const NetDelivery& d : delivered) {
    if (d.mark) {
      records += StreamMarkRecord(d.streamCreated, d.sequence);
      logger.station.streamCreated = d.streamCreated;
      logger.station.lastSequence = d.sequence;
      continue;
    }
    const StationTotals before = logger.station.others;
    // What is not taken in is kept as a blank, so that it is not fetched
    // again and a restart does not take it in either.
    const bool taken = !d.message.empty() && MergeMessage(logger.station, d.message) != MergeResult::kRefused;
    records += StationFileRecord(d.sequence, taken ? std::string_view(d.message) : std::string_view());
    moved = moved || before.qsos != logger.station.others.qsos ||
            before.PointsPerBand != logger.station.others.PointsPerBand ||
            before.provinces != logger.station.others.provinces || before.QsoPerBand != logger.station.others.QsoPerBand;
    logger.station.lastSequence = d.sequence;
  }
  // Kept for the next start; a write that fails only costs fetching these
  // again then.
  AppendStationFile(StationFileName(logger.ContestName), records);
  if (!moved) return false;
  DrawScorePanel(logger, logger.table.NextRecord - 1);
  return true;
}

void ShareCommittedQso(Logger& logger, int nr) {
  if (!logger.net) return;
  logger.net->Queue(static_cast<std::uint32_t>(nr), logger.table.Slot(nr), logger.station);
}

}  // namespace zelmor
