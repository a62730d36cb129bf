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
// "14012.0 SP9XYZ", cut to the column.
std::string BandMapText(const BandMapLine& line);

// The spots of the entry line's band and mode, marked, centred on the
// radio's frequency (with a radio), else on the spot last taken.
BandMapInfo CollectBandMap(Logger& logger);
void DrawBandMap(Screen& screen, const BandMapInfo& info);
// Collects and draws.
void DrawBandMap(Logger& logger);

// The mark of a spotted call on a band and mode (the whole station's log,
// the call database's province).
SpotMark MarkOf(Logger& logger, const std::string& call, int band, int mode);

}  // namespace zelmor
