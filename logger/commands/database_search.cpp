#include "logger/commands/database_search.h"

#include <optional>

#include "lib/ui/keyboard.h"
#include "lib/ui/popup.h"
#include "lib/util/text.h"

namespace zelmor {
namespace {

constexpr int kPageRows = 22;

}  // namespace

void SearchDatabase(Logger& logger) {
  Screen& s = logger.screen();
  OpenPopup(s, logger.popups, 50, 2, 77, 4, " SEARCH DBASE ", 11, 12);
  s.ClrScr();
  s.GotoXY(3, 1);
  const std::optional<std::string> typed = logger.console.ReadLineOrEscape(15);
  ClosePopup(s, logger.popups);
  if (!typed) return;  // Esc: no list
  const std::string text = UpcaseText(*typed);

  OpenPopup(s, logger.popups, 50, 2, 76, 25, " FOUND in DBASE ", 11, 12);
  s.ClrScr();
  int shown = 0, onPage = 0;
  bool stopped = false;
  const CallDatabase& db = logger.db;
  for (std::size_t i = 0; i < db.DbCount && !stopped; ++i) {
    const std::string_view entry = db.Entries[i].View();
    if (text.empty() || entry.find(text) == std::string_view::npos) continue;
    ++shown;
    s.Write(" " + RightAligned(shown, 5) + " ");
    s.Write(entry);
    if (++onPage < kPageRows) {
      s.Write("\r\n");
      continue;
    }
    onPage = 0;
    stopped = ReadKeyCode(logger.console) == keys::kEsc;
    s.Write("\r\n");
  }
  if (shown == 0) s.Write("  Nothing found...");
  ReadKeyCode(logger.console);
  ClosePopup(s, logger.popups);
}

}  // namespace zelmor
