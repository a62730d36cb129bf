#pragma once
// The keyer's timebase: a thread that waits for timer expirations and runs
// the tick once for each, the ones it missed included.
#include <cstdint>
#include <memory>

#include "lib/console/keying.h"

namespace zelmor {

// Where expirations come from.
class TickSource {
 public:
  virtual ~TickSource() = default;
  // Blocks until at least one period has ended or Wake is called; returns
  // the number of periods ended since the last call (0 when woken).
  virtual std::uint64_t Wait() = 0;
  // Ends a Wait in progress (from another thread).
  virtual void Wake() = 0;
  // Starts the periods afresh from now (a ticker started again must not
  // replay the time it was stopped).
  virtual void Begin() {}
};

// Periods of kTickPeriodSeconds on CLOCK_MONOTONIC, counted from Begin;
// absolute expirations, so a late wake-up never shifts the grid.
std::unique_ptr<TickSource> OpenPeriodicTimer();

// A ticker on `source`. More periods than kMaxCatchUpTicks missed at once
// (the process was stopped, say) are not replayed: sending the missed part
// of a message as one burst is worse than a pause.
std::unique_ptr<Ticker> MakeTicker(std::unique_ptr<TickSource> source);
constexpr std::uint64_t kMaxCatchUpTicks = 20;

}  // namespace zelmor
