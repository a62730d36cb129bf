#include "packdb/progress.h"

#include "lib/console/key_codes.h"
#include "lib/ui/keyboard.h"
#include "packdb/packdb_screen.h"

namespace zelmor::packdb {

bool Pacer::Due(const Clock& clock) {
  const std::int64_t now = clock.MonotonicMicros();
  if (last && now - *last < intervalMicros) return false;
  last = now;
  return true;
}

void ProgressLine::Show(std::size_t done, std::size_t total) {
  const std::uint64_t hundredths = total == 0 ? 0 : (std::uint64_t{done} * 10'000 + total / 2) / total;
  if (hundredths != shown) {
    WriteAtWindow(console.screen(), column, kMessageRow, PercentText(done, total));
    shown = hundredths;
  }
  if (redraw.Due(console.clock())) console.Present();
}

bool EscWatch::EscPressed() {
  if (!poll.Due(console.clock())) return false;
  bool esc = false;
  while (console.KeyPressed())
    if (ReadKeyCode(console) == keys::kEsc) esc = true;
  return esc;
}

}  // namespace zelmor::packdb
