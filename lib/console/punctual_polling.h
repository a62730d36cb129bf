#pragma once
// Whether the keyer's timer wait may end by polling. Polling keeps the tick
// thread running through the last moments of a period, so a core's wake-up
// delay never reaches the key line. But a thread without real-time priority
// that polls on a machine whose every core is busy can be put aside by the
// scheduler for a whole scheduler tick (4 ms): worse than the wake-up delay
// it was meant to hide. So a polled period that still ended late turns
// polling off for a while, longer each time it happens again, and a calm
// stretch of polled periods makes the pause short again.
#include <cstdint>

namespace zelmor {

class PunctualPolling {
 public:
  // Later than this after the period ended, the thread was held up.
  static constexpr long long kLateNanos = 500'000;
  // Pauses in periods: about one second first, doubling up to a minute.
  static constexpr std::uint64_t kFirstPause = 200;
  static constexpr std::uint64_t kLongestPause = 12'000;
  // Polled periods without a late one (about ten seconds) that make the
  // next pause the first again.
  static constexpr std::uint64_t kCalmPeriods = 2'000;

  bool ShouldPoll() const { return pauseLeft_ == 0; }
  // After each punctual wait: whether it polled, how many periods it
  // counted and how late the first of them was seen.
  void Observe(bool polled, std::uint64_t periods, long long latenessNanos);

 private:
  std::uint64_t pauseLeft_ = 0;
  std::uint64_t nextPause_ = kFirstPause;
  std::uint64_t calm_ = 0;
};

}  // namespace zelmor
