// How punctual the keyer's ticks are on a busy machine: the machine ticker
// runs for about ten seconds while every core spins on ordinary-priority
// threads, and each tick's time is compared with the ideal grid of
// 5957/1193182 s periods. Goal: p99 under 0.2 ms, worst under 1 ms.
// Arguments (optional): seconds to run, number of spinning threads, then
// "hold" to run with the CPUs' idle latency request held and "punctual" to
// end each wait by polling, as the keyer does while a message is keyed.
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/grid_errors.h"
#include "lib/console/idle_latency.h"
#include "lib/console/keying.h"

namespace {

std::int64_t MonotonicNanos() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const auto expected = static_cast<std::size_t>(seconds / zelmor::kTickPeriodSeconds);

  // Busy cores: one spinner per core, at the priority every program has.
  std::atomic<bool> spinning{true};
  std::vector<std::thread> spinners;
  const unsigned cores = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2]))
                                  : std::max(2u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < cores; ++i)
    spinners.emplace_back([&spinning] {
      volatile std::uint64_t work = 0;
      while (spinning.load(std::memory_order_relaxed)) work = work + 1;
    });

  std::vector<std::int64_t> times(expected + 64);
  std::atomic<std::size_t> count{0};
  std::atomic<int> policy{-1};
  zelmor::IdleLatencyHold hold;
  bool holding = false, punctual = false;
  for (int i = 3; i < argc; ++i) {
    holding = holding || std::string_view(argv[i]) == "hold";
    punctual = punctual || std::string_view(argv[i]) == "punctual";
  }
  hold.Keep(holding);
  auto ticker = zelmor::MakeTicker();
  zelmor::Ticker& self = *ticker;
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
  spinning = false;
  for (auto& spinner : spinners) spinner.join();

  const std::size_t n = std::min(count.load(), times.size());
  if (n < 2) {
    std::printf("keying_timing_bench: only %zu ticks\n", n);
    return 1;
  }
  // The grid is placed on the most punctual tick (no tick can come early:
  // the timer never fires before its time), so each error is a lateness.
  const double period = zelmor::kTickPeriodSeconds * 1e9;
  std::vector<double> offsets(n);
  for (std::size_t k = 0; k < n; ++k) offsets[k] = static_cast<double>(times[k] - times[0]) - k * period;
  const double origin = *std::min_element(offsets.begin(), offsets.end());
  std::vector<double> errors(n);
  for (std::size_t k = 0; k < n; ++k) errors[k] = (offsets[k] - origin) / 1e6;
  std::sort(errors.begin(), errors.end());

  const char* scheduling = policy == SCHED_FIFO ? "SCHED_FIFO" : "SCHED_OTHER with 1 ns timer slack";
  std::printf("keying_timing_bench: %zu ticks in %.1f s, %u spinning threads, tick thread %s, idle latency %s, %s waits\n",
              n, static_cast<double>(times[n - 1] - times[0]) / 1e9, cores, scheduling,
              hold.Held() ? "held" : (holding ? "refused" : "not asked"), punctual ? "punctual" : "plain");
  std::printf("  error against the grid: p50 %.3f ms  p99 %.3f ms  worst %.3f ms\n",
              zelmor::bench::Percentile(errors, 0.50), zelmor::bench::Percentile(errors, 0.99), errors.back());
  const bool met = zelmor::bench::Percentile(errors, 0.99) < 0.2 && errors.back() < 1.0;
  std::printf("  goal (p99 < 0.2 ms, worst < 1 ms): %s\n", met ? "met" : "NOT met");
  return 0;
}
