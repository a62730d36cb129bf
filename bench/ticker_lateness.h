#pragma once
// The keyer's ticker on its own, with nothing to do in its tick: how late
// each tick starts against the ideal grid of 5957/1193182 s periods. The
// floor under every keying figure: no edge and no hand-over can be more
// punctual than the tick that makes it.
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "lib/console/idle_latency.h"
#include "lib/console/keying.h"
#include "lib/console/ticker.h"

namespace zelmor::bench {

inline std::int64_t MonotonicNanos() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct TickerRun {
  std::vector<double> errors;  // lateness of each tick in ms, sorted
  int policy = -1;             // the tick thread's scheduling policy
  bool held = false;           // the CPUs' idle latency request was granted
};

// Runs the machine ticker for `seconds`, with the CPUs' idle latency request
// held when `hold`, each wait ending by polling when `punctual`: as the
// keyer runs while a message is keyed when both are set.
inline TickerRun RunTickerAlone(double seconds, bool hold, bool punctual) {
  const auto expected = static_cast<std::size_t>(seconds / kTickPeriodSeconds);
  std::vector<std::int64_t> times(expected + 64);
  std::atomic<std::size_t> count{0};
  std::atomic<int> policy{-1};
  IdleLatencyHold idle;
  idle.Keep(hold);
  auto ticker = MakeTicker();
  Ticker& self = *ticker;
  ticker->Start([&] {
    self.KeepPunctual(punctual);
    const std::size_t i = count.load(std::memory_order_relaxed);
    if (i == 0) policy = ::sched_getscheduler(0);
    if (i < times.size()) times[i] = MonotonicNanos();
    count.store(i + 1, std::memory_order_release);
  });
  const std::int64_t until = MonotonicNanos() + static_cast<std::int64_t>(seconds * 1e9);
  while (MonotonicNanos() < until && count.load() < expected)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ticker->Stop();

  TickerRun run;
  run.policy = policy;
  run.held = idle.Held();
  const std::size_t n = std::min(count.load(), times.size());
  if (n < 2) return run;
  // The grid is placed on the most punctual tick (no tick can come early:
  // the timer never fires before its time), so each error is a lateness.
  const double period = kTickPeriodSeconds * 1e9;
  std::vector<double> offsets(n);
  for (std::size_t k = 0; k < n; ++k)
    offsets[k] = static_cast<double>(times[k] - times[0]) - static_cast<double>(k) * period;
  const double origin = *std::min_element(offsets.begin(), offsets.end());
  run.errors.resize(n);
  for (std::size_t k = 0; k < n; ++k) run.errors[k] = (offsets[k] - origin) / 1e6;
  std::sort(run.errors.begin(), run.errors.end());
  return run;
}

}  // namespace zelmor::bench
