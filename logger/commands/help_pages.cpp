#include "logger/commands/help_pages.h"

#include "lib/console/key_codes.h"
#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"
#include "lib/ui/popup.h"
#include "logger/screens/main_screen.h"

namespace zelmor {
namespace {

constexpr int kLastTop = kHelpLines - kHelpPageRows;  // the last screen shows lines 42..64

void DrawPage(Screen& s, int top) {
  s.ClrScr();
  for (int i = 1; i <= kHelpPageRows; ++i) {
    const std::string_view line = kHelpText[static_cast<std::size_t>(top + i - 1)];
    // Headings start with a blank and stand out in light cyan.
    s.SetTextColor(!line.empty() && line.front() == ' ' ? 11 : 14);
    s.GotoXY(6, i);
    s.Write(line);
  }
}

int Scrolled(int top, KeyCode key) {
  switch (key) {
    case keys::kUp: return top > 0 ? top - 1 : top;
    case keys::kDown: return top + kHelpPageRows < kHelpLines ? top + 1 : top;
    case keys::kPgDn: return top + kHelpPageRows < kLastTop ? top + kHelpPageRows : kLastTop;
    case keys::kPgUp: return top > kHelpPageRows ? top - kHelpPageRows : 0;
    default: return top;
  }
}

}  // namespace

void ShowHelp(Logger& logger) {
  Screen& s = logger.screen();
  CursorOff(s);
  s.SetTextBackground(1);
  OpenPopup(s, logger.popups, 1, 1, kScreenCols, kScreenRows, " H E L P ", 11, 12);
  s.ClrScr();
  int top = 0;
  KeyCode key = 0;
  do {
    DrawPage(s, top);
    key = ReadKeyCode(logger.console);
    top = Scrolled(top, key);
  } while (key != keys::kEsc && key != Ext(keys::kEsc));
  ClosePopup(s, logger.popups);
  ShowInsertModeCursor(logger);
}

}  // namespace zelmor
