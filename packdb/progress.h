#pragma once
// Feedback during the long loops, drawn only where someone sees it and no
// more often than the eye can follow: with a terminal, when the
// percentage's text changes, at most about 30 times a second. The clock is
// read only when the text would change and the keyboard asked a thousand
// times a run at most: doing either for every entry would cost more than
// the work itself.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "lib/console/console.h"

namespace zelmor::packdb {

// Whether the run shows its progress and watches the keyboard: not
// without a terminal, where nobody sees the one or presses the other.
enum class Feedback { kShown, kNone };

// Says yes at the first call and then at most once per interval of the
// console's monotonic clock.
struct Pacer {
  std::int64_t intervalMicros;
  std::optional<std::int64_t> last;
  bool Due(const Clock& clock);
};

struct ProgressLine {
  Console& console;
  int column;  // on the message row
  Feedback feedback = Feedback::kShown;
  Pacer redraw{33'000, std::nullopt};
  // The share reached so far, in hundredths of a percent: the clock is
  // asked whether to draw only when this changes.
  std::optional<std::uint64_t> reached{};
  void Show(std::size_t done, std::size_t total);
};

// The keyboard check of the merge, at most a thousand times over its
// `total` entries (at every entry of a small merge) and at most every
// 20 ms: every key typed since the last check is taken; true when one of
// them was Esc.
struct EscWatch {
  Console& console;
  Feedback feedback;
  std::size_t total;
  Pacer poll{20'000, std::nullopt};
  std::size_t entries = 0;  // asked about so far
  bool EscPressed();
};

}  // namespace zelmor::packdb
