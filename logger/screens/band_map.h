#pragma once
// The band map: the spots of the entry line's band and mode in frequency
// order, in the statistics column while it is shown, each marked as a
// duplicate, a new multiplier or other, a fresh spot brighter than an old
// one, and where the radio is. Collected from the logger first, then drawn.
#include <cstdint>
#include <string>
#include <vector>

#include "logger/keyer/logger.h"

namespace zelmor {

enum class SpotMark { kOther, kDuplicate, kNewMultiplier };

// A spot is fresh this long after it was last heard.
constexpr std::int64_t kFreshSpotMicros = 2 * kMinuteMicros;

struct BandMapLine {
  int tenthsKhz = 0;
  std::string call;
  SpotMark mark = SpotMark::kOther;
  bool fresh = false;
  bool radio = false;  // the radio's own line, no spot
};

struct BandMapInfo {
  std::string title;   // "20 m CW"
  std::vector<BandMapLine> lines;  // as many as fit, around the centre
  std::string status;  // the nodes' state or their last announcement
};

// The attribute a line is drawn in.
std::uint8_t BandMapAttr(const BandMapLine& line);
// "14012.0 SP9XYZ", padded or cut to `width`.
std::string BandMapText(const BandMapLine& line, std::size_t width);

// A terminal this wide shows the band map right of the screen, always,
// when there are spots to be had (nodes or a shared log).
constexpr int kWideTerminalCols = 100;

// The spots of the entry line's band and mode, marked, centred on the
// radio's frequency (with a radio), else on the spot last taken; `room`
// lines at most.
BandMapInfo CollectBandMap(Logger& logger, std::size_t room);
// In the statistics column.
void DrawBandMap(Screen& screen, const BandMapInfo& info);
// Whatever band map is to be seen, collected and drawn: in the statistics
// column while BANDMAP shows it, right of the screen in a wide terminal
// (and the side given up when the terminal is no longer wide).
void DrawBandMap(Logger& logger);
// Whether a band map is to be seen, so that a change of the spots, the
// radio or the log is worth drawing it again; also true when the terminal
// changed its width since the side map was drawn.
bool BandMapVisible(Logger& logger);
// Whether the terminal's width no longer matches the side map drawn.
bool SideMapOutOfDate(Logger& logger);

// The mark of a spotted call on a band and mode (the whole station's log,
// the call database's province).
SpotMark MarkOf(Logger& logger, const std::string& call, int band, int mode);

}  // namespace zelmor
