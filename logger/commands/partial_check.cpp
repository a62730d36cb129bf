#include "logger/commands/partial_check.h"

#include <string>

namespace zelmor {
namespace {

constexpr int kBlue = 1, kGreen = 2, kLightCyan = 11, kYellow = 14, kWhite = 15;
constexpr int kFirstColumn = 3, kColumnStep = 14, kLastColumn = 46;
constexpr int kRowsPerColumn = 7, kColumns = 4;
constexpr std::size_t kCells = kRowsPerColumn * kColumns;

// The log alone (with a shared log, the whole station's), as the list
// always was. This runs on every key typed into CALL, so the scan over the
// whole log only compares views; it stops as soon as the last column is full.
void ListLoggedCalls(Logger& logger, std::string_view text) {
  Screen& screen = logger.screen();
  const QsoTable& table = logger.table;
  int col = kFirstColumn, row = 1;
  for (int k = 1; k < table.NextRecord && col <= kLastColumn; ++k) {
    if (k == table.CurrentRecord) continue;
    const std::string_view call = logger.table.Slot(k).Call.View();
    if (call.find(text) == std::string_view::npos) continue;
    screen.GotoXY(col, row);
    screen.Write(call);
    if (++row == kRowsPerColumn + 1) {
      col += kColumnStep;
      row = 1;
    }
  }
  // Then the other positions' calls, while there is room.
  ForEachOtherQso(logger.station, [&](const std::string&, const QsoRecord& r) {
    if (col > kLastColumn) return false;
    const std::string_view call = r.Call.View();
    if (call.find(text) == std::string_view::npos) return true;
    screen.GotoXY(col, row);
    screen.Write(call);
    if (++row == kRowsPerColumn + 1) {
      col += kColumnStep;
      row = 1;
    }
    return true;
  });
}

int ColourOf(PartialKind kind) {
  switch (kind) {
    case PartialKind::kLogged: return kWhite;
    case PartialKind::kKnown: return kLightCyan;
    case PartialKind::kNearMiss: return kYellow;
  }
  return kWhite;
}

void PutCell(Screen& screen, std::size_t cell, int colour, std::string_view text) {
  screen.SetTextColor(colour);
  screen.GotoXY(kFirstColumn + kColumnStep * static_cast<int>(cell / kRowsPerColumn),
                1 + static_cast<int>(cell % kRowsPerColumn));
  screen.Write(text);
}

// The log, then the database and the SCP file, then the near misses.
void ListAllSources(Logger& logger, std::string_view text) {
  Screen& screen = logger.screen();
  AdoptPartialIndex(logger.partials, logger.partialIndexer);
  const PartialMatches matches = MatchPartial(logger.partials, logger.table, text, kCells, &logger.station);
  for (std::size_t i = 0; i < matches.listed.size(); ++i)
    PutCell(screen, i, ColourOf(matches.listed[i].kind), matches.listed[i].call);
  if (matches.more > 0) PutCell(screen, kCells - 1, kWhite, "+" + std::to_string(matches.more));
}

}  // namespace

bool PartialCheckWanted(const Logger& logger, std::size_t length) {
  if (length < 2) return false;
  // Calls still being read (the SCP file) count as known: the list comes
  // up empty and fills when they arrive.
  return logger.table.NextRecord > 1 || logger.station.others.qsos > 0 ||
         (logger.contest.ScpOn && (!logger.partials.known.calls.empty() || logger.partialIndexer.Busy()));
}

void PartialCheck(Logger& logger, std::string_view text) {
  Screen& screen = logger.screen();
  const int x = screen.WhereX();
  const int y = screen.WhereY();
  screen.SetTextBackground(kBlue);
  screen.SetWindow(kCheckPanel);
  screen.ClrScr();
  screen.SetTextColor(kWhite);

  if (logger.contest.ScpOn)
    ListAllSources(logger, text);
  else
    ListLoggedCalls(logger, text);

  screen.SetTextColor(kWhite);
  screen.SetTextBackground(kGreen);
  screen.SetWindow(kQsoWindow);
  screen.GotoXY(x, y);
}

}  // namespace zelmor
