#include "logger/rig/rig_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>

#include "logger/core/bands.h"
#include "tests/logger/rig/recorder_radio.h"

namespace zelmor::testing {
namespace {

constexpr RigTiming kFast{5, 5};

// Polls (up to 10 s) until the report satisfies `ok`.
template <typename Ok>
bool WaitForReport(RigLink& link, Ok ok) {
  for (int i = 0; i < 1000; ++i) {
    if (ok(link.Report())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string LastPtt(const std::vector<std::string>& log) {
  auto it = std::find_if(log.rbegin(), log.rend(), [](const std::string& e) { return e.starts_with("ptt"); });
  return it == log.rend() ? "" : *it;
}

TEST(RigLink, ReportsThePositionAndWakesOnlyOnChanges) {
  auto bench = std::make_shared<RadioBench>();
  std::atomic<int> wakes{0};
  auto link = RigLink::Start(std::make_unique<RecorderRadio>(bench), [&] { ++wakes; }, kFast);
  ASSERT_TRUE(WaitForReport(*link, [](const RigReport& r) { return r.answering; }));
  EXPECT_EQ(link->Report().position, (RadioPosition{4, kModeCw}));
  const int before = wakes.load();
  const std::size_t reads = bench->Log().size();
  ASSERT_TRUE(bench->WaitFor("read", reads + 3));  // several more readings, the same position
  EXPECT_EQ(wakes.load(), before);
  bench->Set({7'025'000, RadioMode::kUsb});
  ASSERT_TRUE(WaitForReport(*link, [](const RigReport& r) { return r.position.band == 3; }));
  EXPECT_EQ(link->Report().position.mode, kModeSsb);
  EXPECT_GT(wakes.load(), before);
  link->Stop();
}

TEST(RigLink, PttFollowsTransmitAndIsReleasedAtStop) {
  auto bench = std::make_shared<RadioBench>();
  auto link = RigLink::Start(std::make_unique<RecorderRadio>(bench), {}, RigTiming{60'000, 60'000});
  ASSERT_TRUE(bench->WaitFor("read"));
  // The long poll would hide a PTT that waited for it.
  link->WantPtt(true);
  ASSERT_TRUE(bench->WaitFor("ptt 1"));
  EXPECT_TRUE(link->PttOn());
  link->Stop();
  const auto log = bench->Log();
  EXPECT_EQ(LastPtt(log), "ptt 0");
  EXPECT_EQ(log.back(), "close");
  EXPECT_FALSE(link->PttOn());
}

TEST(RigLink, ARadioThatStopsAnsweringIsReportedAndReopened) {
  auto bench = std::make_shared<RadioBench>();
  bench->Fail("Connection refused");
  auto link = RigLink::Start(std::make_unique<RecorderRadio>(bench), {}, kFast);
  ASSERT_TRUE(WaitForReport(*link, [](const RigReport& r) { return r.problem == "Connection refused"; }));
  EXPECT_FALSE(link->Report().answering);
  bench->Fail("");
  ASSERT_TRUE(WaitForReport(*link, [](const RigReport& r) { return r.answering && r.problem.empty(); }));
  link->WantPtt(true);
  ASSERT_TRUE(bench->WaitFor("ptt 1"));
  bench->Fail("Communication timed out");
  ASSERT_TRUE(WaitForReport(*link, [](const RigReport& r) { return r.problem == "Communication timed out"; }));
  EXPECT_FALSE(link->PttOn());
  const std::size_t mark = bench->Log().size();
  bench->Fail("");
  // Reopened, and the PTT still wanted is switched on again.
  ASSERT_TRUE(bench->WaitFor("open", mark));
  ASSERT_TRUE(bench->WaitFor("ptt 1", mark));
  link->Stop();
  EXPECT_EQ(LastPtt(bench->Log()), "ptt 0");
}

TEST(RigLink, ARadioWithoutCatPttIsStillFollowedAndAskedOnlyOnce) {
  auto bench = std::make_shared<RadioBench>();
  bench->pttFailure = "Invalid parameter";
  auto link = RigLink::Start(std::make_unique<RecorderRadio>(bench), {}, kFast);
  ASSERT_TRUE(bench->WaitFor("read"));
  link->WantPtt(true);
  ASSERT_TRUE(WaitForReport(*link, [](const RigReport& r) { return r.problem == "PTT: Invalid parameter"; }));
  EXPECT_TRUE(link->Report().answering);
  EXPECT_FALSE(link->PttOn());
  const std::size_t mark = bench->Log().size();
  ASSERT_TRUE(bench->WaitFor("read", mark + 5));
  const auto log = bench->Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "ptt refused"), 1);
  bench->Set({7'025'000, RadioMode::kCw});
  EXPECT_TRUE(WaitForReport(*link, [](const RigReport& r) { return r.position.band == 3; }));
  link->Stop();
}

TEST(RigLink, StopReturnsWhileTheRadioHangs) {
  auto bench = std::make_shared<RadioBench>();
  bench->openBlocks = true;
  auto link = RigLink::Start(std::make_unique<RecorderRadio>(bench), {}, kFast);
  auto stopped = std::async(std::launch::async, [&] { link->Stop(); });
  const bool returned = stopped.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  {
    std::lock_guard lock(bench->mutex);
    bench->openBlocks = false;
  }
  bench->changed.notify_all();
  EXPECT_TRUE(returned);
  link.reset();  // the thread keeps the link until it ends
}

}  // namespace
}  // namespace zelmor::testing
