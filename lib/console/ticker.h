#pragma once
// The keyer's timebase: a thread that waits for timer expirations and runs
// the tick once for each, the ones it missed included.
#include <time.h>

#include <cstdint>
#include <memory>

#include "lib/console/keying.h"

namespace zelmor {

// Where expirations come from.
class TickSource {
 public:
  virtual ~TickSource() = default;
  // Blocks until at least one period has ended or Wake is called; returns
  // the number of periods ended since the last call (0 when woken). A
  // `punctual` wait of a thread at real-time priority sleeps only until
  // shortly before the period ends and polls from there on.
  virtual std::uint64_t Wait(bool punctual) = 0;
  // Ends a Wait in progress (from another thread).
  virtual void Wake() = 0;
  // Starts the periods afresh from now (a ticker started again must not
  // replay the time it was stopped). Returns 0, or the errno of a timer
  // that could not be armed at all.
  virtual int Begin() { return 0; }
};

// Periods of kTickPeriodSeconds on CLOCK_MONOTONIC, counted from Begin;
// the kernel keeps the grid, so a late wake-up never shifts it. The first
// expiry is armed at an absolute time read from `now` (the monotonic clock
// unless a test hands another); when that is refused or lands anywhere but
// one period ahead (a preload that shifts the clocks the program reads but
// not the kernel's timers), the timer is armed relative to now instead.
using MonotonicNow = timespec (*)();
std::unique_ptr<TickSource> OpenPeriodicTimer(MonotonicNow now = nullptr);

// The tick thread's SCHED_FIFO priority: above every ordinary thread, below
// the kernel's interrupt threads (50), which the serial adapter's USB
// traffic needs.
constexpr int kTickPriority = 20;

// How long before a period ends a punctual wait stops sleeping: longer than
// an idle core usually takes to wake and run the thread, short enough that
// the polling costs six per cent of one core while a message is keyed.
constexpr long kPunctualPollNanos = 300'000;

// A ticker on `source`. More periods than kMaxCatchUpTicks missed at once
// (the process was stopped, say) are not replayed: sending the missed part
// of a message as one burst is worse than a pause. A source that cannot be
// armed stops the program with the run-time error report at Start: a keyer
// that silently never keys is worse.
std::unique_ptr<Ticker> MakeTicker(std::unique_ptr<TickSource> source);
constexpr std::uint64_t kMaxCatchUpTicks = 20;

}  // namespace zelmor
