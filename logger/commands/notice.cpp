#include "logger/commands/notice.h"

#include "lib/util/text.h"

namespace zelmor {

void ShowNotice(Logger& logger, int row, std::string_view text) {
  if (text.empty()) return;
  constexpr int kNoticeCol = 14;
  text = text.substr(0, static_cast<std::size_t>(kScreenCols - kNoticeCol - 1));
  Screen& s = logger.screen();
  const WindowState caller = s.SaveState();
  s.SetWindow(kNoticeCol, row, kNoticeCol + 1 + static_cast<int>(text.size()), row);
  s.SetTextBackground(5);
  s.SetTextColor(15);
  s.ClrScr();
  s.Write(" " + UpcaseText(text));
  s.RestoreState(caller);
}

}  // namespace zelmor
