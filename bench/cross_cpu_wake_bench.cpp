// What it costs a thread to wake another that sleeps on another CPU, the
// way the keyer's tick wakes an external keyer's daemon (a datagram), the
// rig thread or the key wait: a thread at the tick's real-time priority
// and one at ordinary priority each wake a sleeping thread every `gap` ms,
// and the time the waking write takes is measured. On real hardware the
// write costs microseconds either way; a virtual machine whose host shares
// its cores with the woken virtual CPU can hold the waker for a host time
// slice, which then shows in every hand-over and edge made after it.
// Arguments (optional): wakes per priority (200), gap in ms (200).
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/grid_errors.h"
#include "bench/ticker_lateness.h"
#include "lib/console/ticker.h"

namespace {

struct WakeCosts {
  std::vector<double> ms;  // sorted
  bool realTime = false;
};

WakeCosts MeasureWakes(std::size_t wakes, int gapMs, bool realTime) {
  const int fd = ::eventfd(0, EFD_CLOEXEC);
  std::thread sleeper([fd, wakes] {
    for (std::size_t i = 0; i < wakes; ++i) {
      std::uint64_t count = 0;
      if (::read(fd, &count, sizeof count) != sizeof count) return;
    }
  });
  WakeCosts costs;
  std::thread waker([&] {
    if (realTime) {
      sched_param param{};
      param.sched_priority = zelmor::kTickPriority;
      costs.realTime = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param) == 0;
    }
    for (std::size_t i = 0; i < wakes; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
      const std::int64_t start = zelmor::bench::MonotonicNanos();
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
      costs.ms.push_back(static_cast<double>(zelmor::bench::MonotonicNanos() - start) / 1e6);
    }
  });
  waker.join();
  sleeper.join();
  ::close(fd);
  std::sort(costs.ms.begin(), costs.ms.end());
  return costs;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t wakes = argc > 1 ? static_cast<std::size_t>(std::max(2, std::atoi(argv[1]))) : 200;
  const int gapMs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  std::printf("cross_cpu_wake_bench: %zu wakes of a thread asleep for %d ms, %u CPUs\n", wakes, gapMs,
              std::thread::hardware_concurrency());
  for (const bool realTime : {true, false}) {
    const WakeCosts costs = MeasureWakes(wakes, gapMs, realTime);
    const char* waker = realTime ? (costs.realTime ? "SCHED_FIFO 20" : "SCHED_FIFO refused, ordinary") : "ordinary";
    std::printf("  waker %-28s p50 %.3f ms  p99 %.3f ms  worst %.3f ms  over 1 ms: %.1f%%\n", waker,
                zelmor::bench::Percentile(costs.ms, 0.50), zelmor::bench::Percentile(costs.ms, 0.99), costs.ms.back(),
                100 * zelmor::bench::ShareLaterThan(costs.ms, 1.0));
  }
  return 0;
}
