#pragma once
// The whole station's log as one position knows it: the latest version of
// every QSO of every position, merged from messages that may come twice, out
// of order or damaged. The totals of the other positions' QSOs are kept up
// as QSOs come and change, for the panels that count the whole station.
#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "logger/core/bands.h"
#include "logger/core/station_qso.h"

namespace zelmor {

struct StationEntry {
  std::uint32_t version = 0;
  QsoRecord record;
};

// What the other positions' QSOs add to this position's totals.
struct StationTotals {
  int qsos = 0;
  std::array<int, kBandCount + 1> QsoPerBand{};
  std::array<std::int32_t, kBandCount + 1> PointsPerBand{};
  std::array<int, 3> QsoPerMode{};
  // QSOs with points per (band, province): a province is worked on a band
  // while its count is above zero.
  std::map<std::pair<int, std::string>, int> provinces;
};

struct StationLog {
  StationLog() = default;
  StationLog(const StationLog&) = delete;  // see othersInOrder
  StationLog& operator=(const StationLog&) = delete;
  StationLog(StationLog&&) = default;  // the tree's nodes move along
  StationLog& operator=(StationLog&&) = default;

  std::string own;  // this position: its QSOs live in its own table and count there
  std::map<std::pair<std::string, std::uint32_t>, StationEntry> qsos;  // by (position, number)
  // The other positions' QSOs in the order they first came, for the scans
  // that run on every key: a flat walk, not one through the tree. The
  // entries point into `qsos`, whose nodes never move; a copy of the log
  // would point into the original, so the log is not copied.
  std::vector<std::pair<const std::string*, const QsoRecord*>> othersInOrder;
  StationTotals others;
  std::uint64_t lastSequence = 0;  // the last message of the shared log taken in
  std::int64_t streamCreated = 0;  // when the shared log read was made (ns since 1970), 0 unknown
  int damaged = 0;                 // messages that could not be read
  int refused = 0;                 // messages read but not taken in (see MergeStationQso)
};

// How far one message may raise a QSO's version. A position sends only its
// latest edit, so several edits made while it was cut off arrive as one
// step; a bound keeps a forged version from running the counter to its end,
// where the position's next edit could not be numbered.
constexpr std::uint32_t kMaxVersionStep = 1000;

enum class MergeResult { kNew, kReplaced, kKept, kRefused };

// Takes a QSO in: a version above the one held replaces it, the same or a
// lower one is kept out (a copy, or an edit's original arriving late); a
// version more than kMaxVersionStep above it is refused.
MergeResult MergeStationQso(StationLog& log, const StationQso& qso);
// Decodes and merges a message; a damaged one is counted and refused.
MergeResult MergeMessage(StationLog& log, std::string_view bytes);

// The version held of a position's QSO, 0 when none.
std::uint32_t KnownVersion(const StationLog& log, const std::string& station, std::uint32_t nr);

// Every QSO of the other positions, in the order they came; a visitor
// that returns a bool stops the walk with false.
template <typename Visit>
void ForEachOtherQso(const StationLog& log, Visit&& visit) {
  for (const auto& [station, record] : log.othersInOrder) {
    if constexpr (std::is_same_v<std::invoke_result_t<Visit&, const std::string&, const QsoRecord&>, bool>) {
      if (!visit(*station, *record)) return;
    } else {
      visit(*station, *record);
    }
  }
}

// Whether another position worked the province on the band (with points).
bool OthersWorked(const StationLog& log, int band, std::string_view province);
// Multipliers on the band: the provinces this position worked (`own`) and
// those the others worked, each once.
int StationMultipliers(const StationLog& log, int band, const std::array<std::string, 16>& own);

// The other position's QSO that makes `record` a duplicate (same duplicate
// key, band and mode), when one does. For an older QSO being edited
// (`earlierThan` not empty) only QSOs logged before that time key count.
struct OthersDuplicate {
  std::string station;
  QsoRecord record;
};
std::optional<OthersDuplicate> FindOthersDuplicate(const StationLog& log, const QsoRecord& record,
                                                   const std::string& earlierThan = "");

}  // namespace zelmor
