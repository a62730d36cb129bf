/*
 * Paces the feedback of the long loops. ProgressLine draws only when the rounded share changes and
 * its Pacer allows a redraw. EscWatch first thins its checks by a stride and only then asks its
 * own Pacer, and therefore the clock.
 */
#include "packdb/progress.h"

#include <algorithm>

#include "lib/console/key_codes.h"
#include "lib/ui/keyboard.h"
#include "packdb/packdb_screen.h"

namespace zelmor::packdb {
namespace {

constexpr std::size_t kLooksAtMost = 1000;

}  // namespace

bool Pacer::Due(const Clock& clock) {
  const std::int64_t now = clock.MonotonicMicros();
  // With no earlier time, the call is the first one and is always due.
  if (last && now - *last < intervalMicros) return false;
  last = now;
  return true;
}

void ProgressLine::Show(std::size_t done, std::size_t total) {
  if (feedback == Feedback::kNone) return;
  // The share is rounded to the nearest hundredth of a percent: done 1 of total 3 gives (10000 +
  // 1) / 3 = 3333.
  const std::uint64_t hundredths = total == 0 ? 0 : (std::uint64_t{done} * 10'000 + total / 2) / total;
  if (hundredths == reached) return;
  reached = hundredths;
  if (!redraw.Due(console.clock())) return;
  WriteAtWindow(console.screen(), column, kMessageRow, PercentText(done, total));
  console.Present();
}

bool EscWatch::EscPressed() {
  // A total of 5000 gives a stride of 5. Any total under 2000 gives a stride of 1, so every entry
  // is checked.
  const std::size_t stride = std::max<std::size_t>(1, total / kLooksAtMost);
  if (feedback == Feedback::kNone || entries++ % stride != 0) return false;
  if (!poll.Due(console.clock())) return false;
  bool esc = false;
  // Every waiting key is drained, so keys typed before an Esc cannot hide it.
  while (console.KeyPressed())
    if (ReadKeyCode(console) == keys::kEsc) esc = true;
  return esc;
}

}  // namespace zelmor::packdb
