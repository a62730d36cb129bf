#include "logger/screens/band_map.h"

#include <algorithm>
#include <unordered_set>

#include "logger/core/bands.h"
#include "logger/core/call_database.h"
#include "logger/core/call_key.h"
#include "logger/keyer/screen_layout.h"
#include "logger/rig/rig_link.h"

namespace zelmor {
namespace {

constexpr std::uint8_t kTitleAttr = 0x3F;   // white on cyan, as the statistics
constexpr std::uint8_t kStatusAttr = 0x30;  // black on cyan
constexpr std::uint8_t kRadioAttr = 0x70;   // black on grey: where the radio is

// The duplicate keys of the whole station's QSOs on a band and mode.
std::unordered_set<std::string> WorkedKeys(const Logger& logger, int band, int mode) {
  std::unordered_set<std::string> keys;
  const std::string_view bandText = kBandTexts[static_cast<std::size_t>(band)];
  const std::string_view modeText = kModeTexts[static_cast<std::size_t>(mode)];
  const QsoTable& table = logger.table;
  for (int n = 1; n < table.NextRecord; ++n) {
    const QsoRecord& r = table.slots[static_cast<std::size_t>(n)];
    if (r.Band.View() == bandText && r.Mode.View() == modeText) keys.emplace(DupeKeyOf(r.Call).View());
  }
  ForEachOtherQso(logger.station, [&](const std::string&, const QsoRecord& r) {
    if (r.Band.View() == bandText && r.Mode.View() == modeText) keys.emplace(DupeKeyOf(r.Call).View());
  });
  return keys;
}

const std::string& ProvinceOfSpotted(Logger& logger, const std::string& call) {
  auto it = logger.spotProvinces.find(call);
  if (it == logger.spotProvinces.end())
    it = logger.spotProvinces.emplace(call, std::string(ProvinceOfCall(logger.db, call))).first;
  return it->second;
}

SpotMark Judge(Logger& logger, const std::unordered_set<std::string>& worked, const std::string& call, int band) {
  if (worked.count(DupeKey(call))) return SpotMark::kDuplicate;
  const std::string& province = ProvinceOfSpotted(logger, call);
  if (province.empty()) return SpotMark::kOther;
  const auto& own = logger.worked.slots[static_cast<std::size_t>(band)];
  const bool worked_ = std::find(own.begin(), own.end(), province) != own.end() ||
                       OthersWorked(logger.station, band, province);
  return worked_ ? SpotMark::kOther : SpotMark::kNewMultiplier;
}

}  // namespace

std::uint8_t BandMapAttr(const BandMapLine& line) {
  if (line.radio) return kRadioAttr;
  // The kind by its colour, the age by its brightness.
  switch (line.mark) {
    case SpotMark::kDuplicate: return line.fresh ? 0x37 : 0x38;       // grey, dark grey
    case SpotMark::kNewMultiplier: return line.fresh ? 0x4E : 0x46;   // yellow on red, brown on red
    case SpotMark::kOther: break;
  }
  return line.fresh ? 0x3F : 0x31;  // white, blue
}

std::string BandMapText(const BandMapLine& line, std::size_t width) {
  const std::string khz = std::to_string(line.tenthsKhz / 10) + "." + std::to_string(line.tenthsKhz % 10);
  std::string text = khz + " " + (line.radio ? std::string("<") : line.call);
  text.resize(width, ' ');
  return text;
}

SpotMark MarkOf(Logger& logger, const std::string& call, int band, int mode) {
  return Judge(logger, WorkedKeys(logger, band, mode), call, band);
}

BandMapInfo CollectBandMap(Logger& logger, std::size_t room) {
  BandMapInfo info;
  const int band = logger.table.CurrentBand, mode = logger.table.CurrentMode;
  info.title = std::string(kBandTexts[static_cast<std::size_t>(band)]);
  while (!info.title.empty() && info.title.back() == ' ') info.title.pop_back();
  info.title = " BAND MAP " + info.title + " m " + (mode == kModeCw ? "CW" : "SSB");
  const std::unordered_set<std::string> worked = WorkedKeys(logger, band, mode);
  const std::int64_t now = logger.clock.MonotonicMicros();
  std::vector<BandMapLine> all;
  for (const Spot* spot : SpotsOn(logger.spots, band, mode))
    all.push_back({spot->tenthsKhz, spot->call, Judge(logger, worked, spot->call, band),
                   now - spot->heardMicros <= kFreshSpotMicros, false});
  int centre = logger.LastSpotTenths;
  if (logger.rig && logger.rig->followed.report.answering) {
    centre = static_cast<int>(logger.rig->followed.report.hz / 100);
    BandMapLine radio{centre, "", SpotMark::kOther, false, true};
    all.insert(std::upper_bound(all.begin(), all.end(), radio,
                                [](const BandMapLine& a, const BandMapLine& b) { return a.tenthsKhz < b.tenthsKhz; }),
               radio);
  }
  // As many as the column holds, around the centre.
  std::size_t first = 0;
  if (all.size() > room) {
    const auto at = std::lower_bound(all.begin(), all.end(), centre,
                                     [](const BandMapLine& l, int tenths) { return l.tenthsKhz < tenths; });
    const std::size_t middle = static_cast<std::size_t>(at - all.begin());
    first = std::min(all.size() - room, middle > room / 2 ? middle - room / 2 : 0);
  }
  info.lines.assign(all.begin() + static_cast<long>(first),
                    all.begin() + static_cast<long>(std::min(all.size(), first + room)));
  info.status = !logger.SpotAnnouncement.empty() ? logger.SpotAnnouncement : logger.ClusterStateText;
  return info;
}

void DrawBandMap(Screen& screen, const BandMapInfo& info) {
  const Rect& r = kScorePanel;
  const auto width = static_cast<std::size_t>(r.Width());
  const auto padded = [width](std::string text) {
    text.resize(width, ' ');
    return text;
  };
  screen.WriteAttr(r.x1, r.y1, padded(info.title), kTitleAttr);
  for (int row = 0; row < r.Height() - 2; ++row) {
    const auto i = static_cast<std::size_t>(row);
    if (i < info.lines.size())
      screen.WriteAttr(r.x1, r.y1 + 1 + row, BandMapText(info.lines[i], width), BandMapAttr(info.lines[i]));
    else
      screen.WriteAttr(r.x1, r.y1 + 1 + row, padded(""), kStatusAttr);
  }
  screen.WriteAttr(r.x1, r.y2, padded(info.status), kStatusAttr);
}

namespace {

// The side map's size in a wide terminal, 0 by 0 otherwise.
void SideMapSize(Logger& logger, int& cols, int& rows) {
  cols = rows = 0;
  if (!logger.cluster && !logger.net) return;
  int termCols = 0, termRows = 0;
  logger.console.TerminalSize(termCols, termRows);
  if (termCols < kWideTerminalCols || termRows < kScreenRows) return;
  cols = std::min(kSideCols, termCols - kScreenCols);
  rows = std::min(kSideRows, termRows);
}

void DrawSideMap(Screen& screen, const BandMapInfo& info, int cols, int rows) {
  const auto width = static_cast<std::size_t>(cols);
  const auto padded = [width](std::string text) {
    text.resize(width, ' ');
    return text;
  };
  screen.WriteSide(1, 1, padded(info.title), kTitleAttr);
  for (int row = 2; row < rows; ++row) {
    const auto i = static_cast<std::size_t>(row - 2);
    if (i < info.lines.size())
      screen.WriteSide(1, row, BandMapText(info.lines[i], width), BandMapAttr(info.lines[i]));
    else
      screen.WriteSide(1, row, padded(""), kStatusAttr);
  }
  screen.WriteSide(1, rows, padded(info.status), kStatusAttr);
}

}  // namespace

bool BandMapVisible(Logger& logger) {
  if (logger.BandMapShown) return true;
  int cols = 0, rows = 0;
  SideMapSize(logger, cols, rows);
  return cols > 0 || cols != logger.SideMapCols || rows != logger.SideMapRows;
}

bool SideMapOutOfDate(Logger& logger) {
  int cols = 0, rows = 0;
  SideMapSize(logger, cols, rows);
  return cols != logger.SideMapCols || rows != logger.SideMapRows;
}

void DrawBandMap(Logger& logger) {
  Screen& s = logger.screen();
  if (logger.BandMapShown) {
    const WindowState entry = s.SaveState();
    s.SetWindow(1, 1, kScreenCols, kScreenRows);
    DrawBandMap(s, CollectBandMap(logger, static_cast<std::size_t>(kScorePanel.Height() - 2)));
    s.RestoreState(entry);
  }
  int cols = 0, rows = 0;
  SideMapSize(logger, cols, rows);
  if (cols > 0) {
    if (cols != logger.SideMapCols || rows != logger.SideMapRows) s.ClearSide();
    DrawSideMap(s, CollectBandMap(logger, static_cast<std::size_t>(rows - 2)), cols, rows);
  } else if (logger.SideMapCols > 0) {
    s.ClearSide();
  }
  logger.SideMapCols = cols;
  logger.SideMapRows = rows;
}

}  // namespace zelmor
