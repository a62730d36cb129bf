#include "lib/ui/screen_saver.h"

#include <algorithm>
#include <mutex>

#include "lib/ui/wait.h"

namespace zelmor {
namespace {

constexpr int kCells = kScreenCols * kScreenRows;
// Longest message that still fits one row after the blank first column.
constexpr std::size_t kMaxMessage = kScreenCols - 2;

// One frame: everything black on black except the message, which starts at
// cell p + 1. Only attributes are cleared, so the characters underneath
// (and the message's own trail) stay in memory, invisible.
void DrawFrame(Screen& screen, std::string_view message, int p, std::uint8_t attr) {
  std::lock_guard lock(screen.Mutex());
  auto& mem = screen.Memory();
  const int first = p + 1;
  const int last = p + static_cast<int>(message.size());
  for (int cell = 0; cell < kCells; ++cell) {
    const auto at = static_cast<std::size_t>(cell) * 2;
    if (cell >= first && cell <= last) {
      mem[at] = static_cast<std::uint8_t>(message[static_cast<std::size_t>(cell - first)]);
      mem[at + 1] = attr;
    } else {
      mem[at + 1] = 0;
    }
  }
  screen.Touch();
}

}  // namespace

void ScreenSaver(Console& console, std::string_view message, std::mt19937& random) {
  Screen& screen = console.screen();
  message = message.substr(0, kMaxMessage);
  const int len = static_cast<int>(message.size());

  ScreenMemory saved;
  {
    std::lock_guard lock(screen.Mutex());
    saved = screen.Memory();
  }

  std::uniform_int_distribution<int> column(0, (kScreenCols - 2) - len);
  std::uniform_int_distribution<int> colour(0, 13);  // foregrounds 1..14 on black
  int p = 0;  // 0 = no position chosen yet
  std::uint8_t attr = 0;
  do {
    if (p == 0 || p > kCells) {
      p = column(random) + 1;
      attr = static_cast<std::uint8_t>(colour(random) + 1);
    }
    DrawFrame(screen, message, p, attr);
    // Long at the top, short further down: the message hangs, then falls.
    WaitMs(console, 2500 / p + 140);
    p += kScreenCols;
  } while (!console.KeyPressed());  // the key is left for the caller

  {
    std::lock_guard lock(screen.Mutex());
    screen.Memory() = saved;
  }
  screen.SetTextAttr(kNormalAttr);
  screen.Touch();
}

}  // namespace zelmor
