#pragma once
// When the score goes to the board: once as soon as there is one, then at
// most once per interval and only when it moved since the board last took
// it. A post that failed is not repeated at once: the next one, an
// interval later, carries the score as it is then.
#include <cstdint>
#include <optional>

namespace zelmor {

// The boards ask for no more than one post in two minutes.
constexpr std::int64_t kScorePostIntervalMicros = 120'000'000;

struct ScoreSchedule {
  std::int64_t intervalMicros = kScorePostIntervalMicros;
  bool tried = false;                 // a post was made (whatever came of it)
  std::int64_t lastTryMicros = 0;     // monotonic, when it began
  std::uint64_t acceptedSerial = 0;   // the sheet the board last took; 0: none
};

// `serial` numbers the newest sheet (0: none yet). Nothing when no post is
// due for now or later without a new sheet; else the monotonic time at
// which the next post is due (at or before `now`: at once).
std::optional<std::int64_t> NextPostAt(const ScoreSchedule& schedule, std::uint64_t serial, std::int64_t now);

// A post of sheet `serial` began at `now`; `accepted` when the board took it.
void NotePost(ScoreSchedule& schedule, std::uint64_t serial, std::int64_t now, bool accepted);

}  // namespace zelmor
