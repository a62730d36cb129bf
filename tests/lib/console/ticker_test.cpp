#include "lib/console/ticker.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "lib/console/fatal.h"

namespace zelmor {
namespace {

using namespace std::chrono_literals;

// Expirations handed out by the test, one Wait at a time.
class ScriptedSource final : public TickSource {
 public:
  void Give(std::uint64_t expirations) {
    std::lock_guard lock(mutex_);
    script_.push_back(expirations);
    changed_.notify_all();
  }
  std::uint64_t Wait(bool punctual) override {
    std::unique_lock lock(mutex_);
    waits_.push_back(punctual);
    changed_.wait(lock, [this] { return woken_ || !script_.empty(); });
    if (woken_) {
      woken_ = false;
      return 0;
    }
    const std::uint64_t n = script_.front();
    script_.pop_front();
    return n;
  }
  void Wake() override {
    std::lock_guard lock(mutex_);
    woken_ = true;
    changed_.notify_all();
  }
  int Begin() override {
    std::lock_guard lock(mutex_);
    ++begun_;
    return armError_;
  }
  void FailArming(int err) { armError_ = err; }
  int Begun() {
    std::lock_guard lock(mutex_);
    return begun_;
  }
  // Whether each wait so far was punctual.
  std::vector<bool> Waits() {
    std::lock_guard lock(mutex_);
    return waits_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::uint64_t> script_;
  bool woken_ = false;
  int begun_ = 0;
  int armError_ = 0;
  std::vector<bool> waits_;
};

// Counts ticks and lets the test wait for a number of them.
class TickCounter {
 public:
  void Tick() {
    std::lock_guard lock(mutex_);
    ++count_;
    changed_.notify_all();
  }
  // False when `n` ticks did not come within a time far beyond any load.
  bool WaitFor(std::uint64_t n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return count_ >= n; });
  }
  std::uint64_t Count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t count_ = 0;
};

TEST(Ticker, RunsOnceForEveryExpirationWithALimitOnCatchingUp) {
  const std::vector<std::vector<std::uint64_t>> scripts = {
      {1, 1, 1},
      {3, 0, 2},
      {kMaxCatchUpTicks, 1},
      {kMaxCatchUpTicks + 1, 1},
      {1000, 2},
  };
  for (const auto& script : scripts) {
    auto source = std::make_unique<ScriptedSource>();
    ScriptedSource& feed = *source;
    TickCounter ticks;
    auto ticker = MakeTicker(std::move(source));
    ticker->Start([&] { ticks.Tick(); });
    std::uint64_t expected = 0;
    for (std::uint64_t n : script) {
      feed.Give(n);
      expected += std::min(n, kMaxCatchUpTicks);
    }
    EXPECT_TRUE(ticks.WaitFor(expected));
    ticker->Stop();
    EXPECT_EQ(ticks.Count(), expected);
  }
}

TEST(Ticker, StopsTwiceAndStartsAgainOnAFreshGrid) {
  auto source = std::make_unique<ScriptedSource>();
  ScriptedSource& feed = *source;
  TickCounter ticks;
  auto ticker = MakeTicker(std::move(source));
  ticker->Stop();  // before any start
  for (int run = 1; run <= 2; ++run) {
    ticker->Start([&] { ticks.Tick(); });
    feed.Give(1);
    EXPECT_TRUE(ticks.WaitFor(static_cast<std::uint64_t>(run)));
    ticker->Stop();
    ticker->Stop();
    EXPECT_EQ(feed.Begun(), run);
  }
}

// The tick decides whether the next wait is punctual; a new start begins
// with plain waits.
TEST(Ticker, WaitsArePunctualOnlyWhileTheTickAsks) {
  auto source = std::make_unique<ScriptedSource>();
  ScriptedSource& feed = *source;
  TickCounter ticks;
  auto ticker = MakeTicker(std::move(source));
  Ticker& self = *ticker;
  ticker->Start([&] {
    self.KeepPunctual(ticks.Count() == 1);  // the second tick asks, the third lets go
    ticks.Tick();
  });
  for (std::uint64_t n = 1; n <= 3; ++n) {
    feed.Give(1);
    ASSERT_TRUE(ticks.WaitFor(n));
  }
  ticker->Stop();
  ticker->KeepPunctual(true);
  ticker->Start([&] { ticks.Tick(); });
  feed.Give(1);
  ASSERT_TRUE(ticks.WaitFor(4));
  ticker->Stop();
  const std::vector<bool> waits = feed.Waits();
  ASSERT_GE(waits.size(), 5u);
  EXPECT_EQ(std::vector<bool>(waits.begin(), waits.begin() + 4), (std::vector<bool>{false, false, true, false}));
  EXPECT_FALSE(waits[4]) << "restarted with a plain wait";
}

TEST(Ticker, ATickMayStopItsOwnTicker) {
  auto source = std::make_unique<ScriptedSource>();
  ScriptedSource& feed = *source;
  TickCounter ticks;
  auto ticker = MakeTicker(std::move(source));
  ticker->Start([&] {
    ticks.Tick();
    ticker->Stop();
  });
  feed.Give(5);
  EXPECT_TRUE(ticks.WaitFor(1));
  ticker.reset();  // joins
  EXPECT_EQ(ticks.Count(), 1u);
}

TEST(Ticker, TheEmergencyStopEndsTheTicks) {
  auto source = std::make_unique<ScriptedSource>();
  ScriptedSource& feed = *source;
  TickCounter ticks;
  auto ticker = MakeTicker(std::move(source));
  ticker->Start([&] { ticks.Tick(); });
  feed.Give(1);
  ASSERT_TRUE(ticks.WaitFor(1));
  RunEmergencyStage(EmergencyStage::kTicks);
  feed.Give(3);  // periods that end after the stop run nothing
  ticker->Stop();
  EXPECT_EQ(ticks.Count(), 1u);
}

TEST(PeriodicTimer, CountsEveryPeriodThatEnded) {
  auto timer = OpenPeriodicTimer();
  const auto begun = std::chrono::steady_clock::now();
  timer->Begin();
  std::this_thread::sleep_for(50ms);
  const std::uint64_t n = timer->Wait(false);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begun;
  // However late this thread ran, no period was lost or invented.
  EXPECT_GE(n, static_cast<std::uint64_t>(0.050 / kTickPeriodSeconds));
  EXPECT_LE(n, static_cast<std::uint64_t>(elapsed.count() / kTickPeriodSeconds) + 1);
}

timespec Monotonic() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

// A clock reading that is not the timer's clock (a preload shifting it a day
// either way, or a value the kernel refuses) still gives periods from now.
TEST(PeriodicTimer, ArmsOnePeriodAheadWhateverTheClockReadingSays) {
  const MonotonicNow readings[] = {
      [] { return Monotonic(); },
      [] {
        timespec t = Monotonic();
        t.tv_sec += 86400;
        return t;
      },
      [] {
        timespec t = Monotonic();
        t.tv_sec -= 86400;
        return t;
      },
      [] { return timespec{-1, 0}; },
  };
  for (std::size_t i = 0; i < std::size(readings); ++i) {
    auto timer = OpenPeriodicTimer(readings[i]);
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_EQ(timer->Begin(), 0) << i;
    std::this_thread::sleep_for(50ms);
    // A timer armed a day ahead would never end a period: the wait is cut
    // short after a time no load reaches, with no periods.
    std::thread watchdog([&] {
      std::this_thread::sleep_for(2s);
      timer->Wake();
    });
    const std::uint64_t n = timer->Wait(false);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begun;
    watchdog.join();
    EXPECT_GE(n, static_cast<std::uint64_t>(0.050 / kTickPeriodSeconds)) << i;
    EXPECT_LE(n, static_cast<std::uint64_t>(elapsed.count() / kTickPeriodSeconds) + 1) << i;
  }
}

// A timer that cannot be armed at all is reported when the keyer starts.
TEST(TickerDeathTest, ATimerThatCannotBeArmedIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto source = std::make_unique<ScriptedSource>();
        source->FailArming(EBADF);
        auto ticker = MakeTicker(std::move(source));
        ticker->Start([] {});
      },
      ::testing::ExitedWithCode(1), "keyer timer: arm failed: Bad file descriptor");
}

TEST(PeriodicTimer, WakeEndsAWait) {
  for (const bool punctual : {false, true}) {
    auto timer = OpenPeriodicTimer();  // never begun: no period ever ends
    std::thread waker([&] { timer->Wake(); });
    EXPECT_EQ(timer->Wait(punctual), 0u) << punctual;
    waker.join();
  }
}

// The processor time this thread spends in `n` waits.
double CpuMillisOfWaits(TickSource& timer, bool punctual, int n) {
  timespec start{}, end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  for (int i = 0; i < n; ++i) timer.Wait(punctual);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  return static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
}

// Punctual waits poll only at real-time priority: an ordinary thread that
// polls is put aside by a busy scheduler. Polling shows as processor time,
// about kPunctualPollNanos a period.
TEST(PeriodicTimer, PunctualWaitsPollOnlyAtRealTimePriority) {
  constexpr int kWaits = 100;
  // Polling costs at least this; a sleeping wait, a small part of it even
  // on a loaded machine (about 0.09 ms a wait seen under the full suite).
  const double pollMillis = kWaits * kPunctualPollNanos / 1e6;  // 30 ms
  std::thread ordinary([&] {
    auto timer = OpenPeriodicTimer();
    ASSERT_EQ(timer->Begin(), 0);
    EXPECT_LT(CpuMillisOfWaits(*timer, true, kWaits), pollMillis / 2) << "an ordinary thread sleeps";
  });
  ordinary.join();

  bool permitted = false;
  std::thread realTime([&] {
    sched_param param{};
    param.sched_priority = 1;
    permitted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    if (!permitted) return;
    auto timer = OpenPeriodicTimer();
    ASSERT_EQ(timer->Begin(), 0);
    EXPECT_LT(CpuMillisOfWaits(*timer, false, kWaits), pollMillis / 2) << "a plain wait sleeps";
    EXPECT_GT(CpuMillisOfWaits(*timer, true, kWaits), pollMillis / 2) << "a punctual one polls";
  });
  realTime.join();
  if (!permitted) GTEST_SKIP() << "real-time priority is not permitted here; the polling half was not run";
}

// A punctual wait keeps the same count as a plain one, period after period,
// and a wake-up ends it as it ends a plain one.
TEST(PeriodicTimer, PunctualWaitsCountEveryPeriod) {
  auto timer = OpenPeriodicTimer();
  const auto begun = std::chrono::steady_clock::now();
  ASSERT_EQ(timer->Begin(), 0);
  std::uint64_t periods = 0;
  while (periods < 40) periods += timer->Wait(true);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begun;
  EXPECT_LE(periods, static_cast<std::uint64_t>(elapsed.count() / kTickPeriodSeconds) + 1);
  EXPECT_GE(periods + 1, static_cast<std::uint64_t>(elapsed.count() / kTickPeriodSeconds));

  timer->Wake();  // a wake-up already waiting wins over the period
  EXPECT_EQ(timer->Wait(true), 0u);
}

TEST(Ticker, TheMachineTickerRunsAndStops) {
  TickCounter ticks;
  auto ticker = MakeTicker();
  ticker->Start([&] { ticks.Tick(); });
  EXPECT_TRUE(ticks.WaitFor(10));
  ticker->Stop();
  const std::uint64_t stopped = ticks.Count();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(ticks.Count(), stopped);
}

}  // namespace
}  // namespace zelmor
