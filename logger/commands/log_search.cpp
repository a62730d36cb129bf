#include "logger/commands/log_search.h"

#include <optional>

#include "lib/ui/keyboard.h"
#include "lib/ui/popup.h"
#include "lib/util/text.h"
#include "logger/commands/decimal.h"
#include "logger/screens/main_screen.h"

namespace zelmor {
namespace {

constexpr int kWhite = 15;

// The number as typed in the log window: "  12" is "12".
bool NumberIs(std::string_view nr, std::string_view text) {
  std::size_t at = 0;
  for (char ch : nr) {
    if (ch == ' ') continue;
    if (at == text.size() || text[at] != ch) return false;
    ++at;
  }
  return at == text.size();
}

// The entry line moves from its QSO up to `target`, as that many single
// steps up would leave it: on a lower row of the same window, or with the
// window redrawn from `target` on its top row. Drawn once, however far.
void MoveUpTo(Logger& logger, int target) {
  const int steps = logger.table.CurrentRecord - target;
  if (steps <= 0) return;
  {
    auto guard = logger.TickGuard();
    logger.table.CurrentRecord = target;
  }
  if (steps < logger.EntryRow) {
    logger.EntryRow -= steps;
    return;
  }
  logger.EntryRow = 1;
  RedrawLogWindow(logger, Anchor::kTop);
}

}  // namespace

bool QsoMatches(const QsoRecord& record, std::string_view text) {
  if (text.empty()) return false;
  return NumberIs(record.Nr.View(), text) || record.Call.View().find(text) != std::string_view::npos;
}

void SearchLog(Logger& logger) {
  Screen& s = logger.screen();
  OpenPopup(s, logger.popups, 22, 22, 50, 24, " SEARCH ", 11, 12);
  s.ClrScr();
  s.SetTextColor(kWhite);
  s.GotoXY(3, 1);
  const std::optional<std::string> typed = logger.console.ReadLineOrEscape(12);
  ClosePopup(s, logger.popups);
  const std::string text = typed ? UpcaseText(*typed) : std::string();

  // Esc or an empty text leaves the entry line where it was, mid-QSO.
  int k = logger.table.CurrentRecord;
  if (k > 1 && !text.empty()) {
    do {
      --k;
    } while (k > 1 && !QsoMatches(logger.table.Slot(k), text));
  }
  MoveUpTo(logger, k);
  FlushKeyboard(logger.console);
  SelectQsoWindow(logger);
}

void JumpToQso(Logger& logger) {
  Screen& s = logger.screen();
  OpenPopup(s, logger.popups, 23, 22, 41, 24, " JUMP TO ", 11, 12);
  s.ClrScr();
  s.SetTextColor(kWhite);
  s.WriteFrom(3, 1, "QSO Nr : ");
  // Five digits fill the box's line.
  const std::optional<std::string> typed = logger.console.ReadLineOrEscape(5);
  ClosePopup(s, logger.popups);
  // Esc: no jump. Blanks around the number are allowed.
  const std::optional<long> number =
      typed ? ReadDecimal(std::string_view(*typed).substr(0, typed->find_last_not_of(' ') + 1)) : std::nullopt;
  if (!number || *number < 1 || *number >= logger.table.NextRecord) return;
  {
    auto guard = logger.TickGuard();
    logger.table.CurrentRecord = static_cast<int>(*number);
  }
  logger.EntryRow = 1;
  RedrawLogWindow(logger, Anchor::kTop);
  s.GotoXY(column::kCall, logger.EntryRow);
}

}  // namespace zelmor
