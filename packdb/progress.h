#pragma once
// Feedback during the long loops. The percentage goes into the screen
// memory whenever its text changes, but the terminal is drawn and the
// keyboard asked only every few hundredths of a second: doing either for
// every entry would cost more than the work itself.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "lib/console/console.h"

namespace zelmor::packdb {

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
  Pacer redraw{40'000, std::nullopt};
  // The share last shown, in hundredths of a percent: the text is made
  // again only when that changes.
  std::optional<std::uint64_t> shown{};
  void Show(std::size_t done, std::size_t total);
};

// The keyboard check of the merge: every key typed since the last check is
// taken; true when one of them was Esc.
struct EscWatch {
  Console& console;
  Pacer poll{20'000, std::nullopt};
  bool EscPressed();
};

}  // namespace zelmor::packdb
