// How punctual the keyer's ticks are on a busy machine: the machine ticker
// runs for about ten seconds while every core spins on ordinary-priority
// threads, and each tick's time is compared with the ideal grid of
// 5957/1193182 s periods. Goal: p99 under 0.2 ms, worst under 1 ms.
// Arguments (optional): seconds to run, number of spinning threads, then
// "hold" to run with the CPUs' idle latency request held and "punctual" to
// end each wait by polling, as the keyer does while a message is keyed.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/grid_errors.h"
#include "bench/ticker_lateness.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;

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

  bool holding = false, punctual = false;
  for (int i = 3; i < argc; ++i) {
    holding = holding || std::string_view(argv[i]) == "hold";
    punctual = punctual || std::string_view(argv[i]) == "punctual";
  }
  const zelmor::bench::TickerRun run = zelmor::bench::RunTickerAlone(seconds, holding, punctual);
  spinning = false;
  for (auto& spinner : spinners) spinner.join();

  const std::vector<double>& errors = run.errors;
  if (errors.size() < 2) {
    std::printf("keying_timing_bench: only %zu ticks\n", errors.size());
    return 1;
  }
  const char* scheduling = run.policy == SCHED_FIFO ? "SCHED_FIFO" : "SCHED_OTHER with 1 ns timer slack";
  std::printf("keying_timing_bench: %zu ticks in %.1f s, %u spinning threads, tick thread %s, idle latency %s, %s waits\n",
              errors.size(), seconds, cores, scheduling,
              run.held ? "held" : (holding ? "refused" : "not asked"), punctual ? "punctual" : "plain");
  std::printf("  error against the grid: p50 %.3f ms  p99 %.3f ms  worst %.3f ms\n",
              zelmor::bench::Percentile(errors, 0.50), zelmor::bench::Percentile(errors, 0.99), errors.back());
  const bool met = zelmor::bench::Percentile(errors, 0.99) < 0.2 && errors.back() < 1.0;
  std::printf("  goal (p99 < 0.2 ms, worst < 1 ms): %s\n", met ? "met" : "NOT met");
  return 0;
}
