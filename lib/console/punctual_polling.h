#pragma once
// Whether the keyer's timer wait ends by polling. Polling keeps the tick
// thread running through the last moments of a period, so that a core's
// wake-up delay never reaches the key line; but a thread that polls is
// runnable for longer, and where it has no real-time priority a busy
// scheduler may put it aside for a whole scheduler tick, which is worse
// than the delay it hides. Which wins depends on the machine and its load,
// so both are tried: trials of about a second each, the kind of wait with
// the smaller share of late periods kept. The other kind is tried again
// now and then, less often while it keeps losing, and a trial going
// clearly worse than the other kind's record is cut short.
#include <array>
#include <cstdint>

namespace zelmor {

class PunctualPolling {
 public:
  // A period seen later than this after it ended counts as late.
  static constexpr long long kLateNanos = 200'000;
  // One trial: about a second of one kind of wait.
  static constexpr std::uint64_t kTrialPeriods = 200;
  // Late periods a trial may have beyond the other kind's record.
  static constexpr std::uint64_t kLateAllowance = 2;
  // The kind not chosen is tried again after this many trials, doubling
  // while it keeps losing, up to about two minutes.
  static constexpr int kFirstRecheck = 8;
  static constexpr int kLongestRecheck = 128;

  bool ShouldPoll() const { return polling_; }
  // For each tick run while a message is keyed: how many periods its wait
  // counted and how long after the first of them ended it was done.
  void Observe(std::uint64_t periods, long long latenessNanos);
  // The share of late periods in each kind of wait's latest trial,
  // negative while untried: [0] plain, [1] polled.
  const std::array<double, 2>& LateShares() const { return lateShare_; }

 private:
  void EndTrial();

  bool polling_ = false;  // the first trial does not poll, the second does
  std::uint64_t periods_ = 0, late_ = 0;  // in the current trial
  std::array<double, 2> lateShare_{-1, -1};
  bool rechecking_ = false;  // the current trial is of the kind not chosen
  int sinceRecheck_ = 0, recheckEvery_ = kFirstRecheck;
};

}  // namespace zelmor
