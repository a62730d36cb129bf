#pragma once
// What the scoreboards are told: the station, its category and the score
// with its breakdown, as plain data taken on the main thread and posted
// from the board's thread. Texts are code page 437, as the contest holds
// them; the XML turns them into UTF-8.
#include <cstdint>
#include <string>
#include <vector>

#include "logger/keyer/logger.h"

namespace zelmor {

// The entry category in the words of the Cabrillo CATEGORY-* tags.
struct ScoreCategory {
  std::string ops;          // SINGLE-OP, MULTI-OP
  std::string bands;        // ALL, 160M ... 10M
  std::string mode;         // CW, SSB, MIXED
  std::string power;        // QRP, LOW, HIGH; empty when unknown
  std::string assisted;     // ASSISTED, NON-ASSISTED
  std::string transmitter;  // ONE, UNLIMITED
  bool operator==(const ScoreCategory&) const = default;
};

// One line of the breakdown: "total" or a band as the boards write it.
struct ScoreLine {
  std::string band;
  int qsos = 0, multipliers = 0;
  std::int64_t points = 0;
  bool operator==(const ScoreLine&) const = default;
};

struct ScoreSheet {
  std::string contest, call, ops, club;
  ScoreCategory category;
  ScoreLine total;
  std::vector<ScoreLine> bands;  // the bands with QSOs, lowest first
  std::int64_t score = 0;        // as the score panel shows it
  bool operator==(const ScoreSheet&) const = default;
};

// The contest's name on the boards: the one its Cabrillo file carries.
constexpr std::string_view kBoardContestName = "ZELMORContest";

// The sheet of the running logger: the station's whole score with a shared
// log, the category from the contest file, the last PRINTLOG's operators,
// club and power, and spot nodes making the station assisted. The
// addresses of the contest file stay at home: a public board is no place
// for them. Main thread (it tallies the score as the panel does).
ScoreSheet SheetOf(Logger& logger);

// The Cabrillo power word for a power in watts: 1-5 QRP, 6-100 LOW,
// 101-10000 HIGH, else none.
std::string PowerCategory(int watts);

}  // namespace zelmor
