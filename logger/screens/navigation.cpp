/*
 * Moves the entry line through the log and changes band, mode or fields of the entry record. The
 * record moves change CurrentRecord under logger.TickGuard, then either shift EntryRow inside the
 * window or redraw the window anchored at its top or bottom. The page, scroll and jump moves are
 * built on these, or set CurrentRecord and EntryRow together. The screen work runs outside the
 * guard.
 */
#include "logger/screens/navigation.h"

#include "lib/ui/keyboard.h"
#include "logger/screens/check_panel.h"
#include "logger/screens/main_screen.h"
#include "logger/screens/score_panel.h"

namespace zelmor {
namespace {

int StepBand(int band, BandStep step) {
  // Bands run from 1 to kBandCount and wrap. If kBandCount were 6, up from 6 gives 6%6+1 = 1 and
  // down from 1 gives (1+4)%6+1 = 6.
  return step == BandStep::kUp ? band % kBandCount + 1 : (band + kBandCount - 2) % kBandCount + 1;
}

}  // namespace

void RecordUp(Logger& logger) {
  {
    auto guard = logger.TickGuard();
    // RecordUp does not stop at record 1 by itself; PageUp and ScrollToFirst check CurrentRecord >
    // 1 before each call.
    --logger.table.CurrentRecord;
  }
  // On the top row the window is redrawn with the new record on row 1; otherwise only the entry
  // row moves.
  if (logger.EntryRow < 2)
    RedrawLogWindow(logger, Anchor::kTop);
  else
    --logger.EntryRow;
}

void RecordDown(Logger& logger) {
  {
    auto guard = logger.TickGuard();
    ++logger.table.CurrentRecord;
  }
  // On the last row the window is redrawn with the new record at the bottom.
  if (logger.EntryRow > kQsoRows - 1)
    RedrawLogWindow(logger, Anchor::kBottom);
  else
    ++logger.EntryRow;
}

void PageUp(Logger& logger) {
  // At most one window height of steps, stopping at record 1.
  for (int step = 0; step < kQsoRows && logger.table.CurrentRecord > 1; ++step) RecordUp(logger);
}

void PageDown(Logger& logger) {
  // Stops at NextRecord, the slot of the record not yet logged.
  for (int step = 0; step < kQsoRows && logger.table.CurrentRecord < logger.table.NextRecord; ++step)
    RecordDown(logger);
}

void ScrollToFirst(Logger& logger) {
  while (logger.table.CurrentRecord > 1 && !logger.console.KeyPressed()) RecordUp(logger);
  FlushKeyboard(logger.console);
}

void ScrollToLast(Logger& logger) {
  while (logger.table.CurrentRecord < logger.table.NextRecord && !logger.console.KeyPressed()) RecordDown(logger);
  FlushKeyboard(logger.console);
}

void JumpToFirst(Logger& logger) {
  // A log shorter than the window has nothing to jump over, so nothing changes.
  if (logger.table.NextRecord < kQsoRows) return;
  {
    auto guard = logger.TickGuard();
    logger.table.CurrentRecord = 1;
  }
  logger.EntryRow = 1;
  RedrawLogWindow(logger, Anchor::kTop);
  logger.screen().GotoXY(column::kCall, logger.EntryRow);
}

void JumpToLast(Logger& logger) {
  if (logger.table.NextRecord < kQsoRows) return;
  {
    auto guard = logger.TickGuard();
    logger.table.CurrentRecord = logger.table.NextRecord;
  }
  logger.EntryRow = kQsoRows;
  RedrawLogWindow(logger, Anchor::kBottom);
  logger.screen().GotoXY(column::kCall, logger.EntryRow);
}

void ChangeBand(Logger& logger, BandStep step) {
  if (logger.OnNewRecord()) {
    logger.table.CurrentBand = StepBand(logger.table.CurrentBand, step);
    DrawScorePanel(logger, logger.table.NextRecord - 1);
    return;
  }
  // An older record's own band moves; the totals follow when it is committed.
  QsoRecord& r = logger.Current();
  const int band = BandIndexOf(r.Band.View());
  // A record whose band text is not recognised (index 0) steps from the current band instead.
  r.Band = kBandTexts[static_cast<std::size_t>(StepBand(band == 0 ? logger.table.CurrentBand : band, step))];
}

void ChangeMode(Logger& logger, int mode) {
  auto guard = logger.TickGuard();
  QsoRecord& r = logger.Current();
  const auto report = kDefaultReports[static_cast<std::size_t>(mode)];
  // On the new record only the contest's current mode changes; an older record gets its own Mode
  // text. Both get the mode's default reports.
  if (logger.OnNewRecord()) {
    logger.table.CurrentMode = mode;
  } else {
    r.Mode = kModeTexts[static_cast<std::size_t>(mode)];
  }
  r.RstSent = report;
  r.RstRcvd = report;
}

void WipeEntry(Logger& logger) {
  auto guard = logger.TickGuard();
  QsoRecord& r = logger.Current();
  // The type-ahead text goes with the wiped entry.
  logger.TypeAheadText.clear();
  logger.flags.TypeAheadOn = false;
  r.Date.Clear();
  r.Time.Clear();
  r.Province.Clear();
  r.MultMark.Clear();
  r.Points = 0;
  // With FixSp the call restarts as "SP"; otherwise it is empty.
  r.Call = logger.flags.FixSp ? "SP" : "";
  const auto report = kDefaultReports[static_cast<std::size_t>(logger.table.CurrentMode)];
  r.RstSent = report;
  r.RstRcvd = report;
  Screen& s = logger.screen();
  // The wiped call's worked-before lines and band marks go with it.
  const WindowState entry = s.SaveState();
  DrawCheckPanel(s, WorkedBefore{});
  s.RestoreState(entry);
  s.GotoXY(column::kProvince, logger.EntryRow);
  // Only the province and points cells are redrawn here.
  s.Write("    ");
  s.GotoXY(column::kPoints, logger.EntryRow);
  s.Write("0");
}

}  // namespace zelmor
