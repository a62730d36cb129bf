#include "logger/entry/screen_write.h"

#include "lib/ui/cells.h"

namespace zelmor {

void WriteOnScreen(Logger& logger, int col, int row, std::string_view text, std::uint8_t attr) {
  Screen& s = logger.screen();
  const WindowState entry = s.SaveState();
  s.SetWindow(1, 1, kScreenCols, kScreenRows);
  s.WriteAttr(col, row, text, attr);
  s.RestoreState(entry);
}

}  // namespace zelmor
