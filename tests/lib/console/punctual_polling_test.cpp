#include "lib/console/punctual_polling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zelmor {
namespace {

constexpr long long kOnTime = 20'000, kLate = 3'600'000;  // a scheduler tick late

// Single-period ticks until the trial ends, `late` in every trial's length
// of them late, spread evenly; returns whether the trial polled.
bool Trial(PunctualPolling& polling, std::uint64_t late) {
  const bool polled = polling.ShouldPoll();
  const std::uint64_t n = PunctualPolling::kTrialPeriods;
  for (std::uint64_t i = 0; i < n && polling.ShouldPoll() == polled; ++i)
    polling.Observe(1, (i * late) % n < late ? kLate : kOnTime);
  return polled;
}

// Trials on a machine where each kind of wait has its own lateness; the
// kinds used after the first two trials.
std::vector<bool> Choices(std::uint64_t latePlain, std::uint64_t latePolled, int trials) {
  PunctualPolling polling;
  EXPECT_FALSE(Trial(polling, latePlain)) << "the first trial does not poll";
  EXPECT_TRUE(Trial(polling, latePolled)) << "the second does";
  std::vector<bool> used;
  for (int i = 0; i < trials; ++i) used.push_back(Trial(polling, polling.ShouldPoll() ? latePolled : latePlain));
  return used;
}

TEST(PunctualPolling, KeepsTheKindOfWaitThatIsLessOftenLate) {
  struct Case {
    std::uint64_t latePlain, latePolled;
    bool polls;
  };
  const Case cases[] = {
      {4, 0, true},   // an idle core wakes late; polling hides it
      {0, 4, false},  // a busy machine puts the polling thread aside
      {0, 0, false},  // never late: polling would only cost time
      {3, 3, false},  // no better: the same
      {2, 1, true},
  };
  for (const Case& c : cases) {
    const std::vector<bool> used = Choices(c.latePlain, c.latePolled, PunctualPolling::kFirstRecheck - 2);
    for (bool polled : used) EXPECT_EQ(polled, c.polls) << c.latePlain << " " << c.latePolled;
  }
}

// A trial going clearly worse than the other kind's record ends early.
TEST(PunctualPolling, ATrialClearlyWorseThanTheOtherKindIsCutShort) {
  PunctualPolling polling;
  Trial(polling, 1);  // plain: 1 late in 200
  ASSERT_TRUE(polling.ShouldPoll());
  for (std::uint64_t i = 0; i < 1 + PunctualPolling::kLateAllowance; ++i) polling.Observe(1, kLate);
  EXPECT_TRUE(polling.ShouldPoll()) << "not yet beyond the allowance";
  polling.Observe(1, kLate);
  EXPECT_FALSE(polling.ShouldPoll()) << "cut short after " << 2 + PunctualPolling::kLateAllowance << " late periods";
  EXPECT_DOUBLE_EQ(polling.LateShares()[1], 1.0) << "judged by what it showed";
}

// The kind not chosen is tried again, less often while it keeps losing and
// at the first interval again once it won; a machine that changes (a build
// starts, the load ends) changes the choice.
TEST(PunctualPolling, RechecksTheOtherKindLessOftenWhileItLoses) {
  PunctualPolling polling;
  Trial(polling, 5);  // plain, late now and then
  Trial(polling, 0);  // polled, never late
  std::vector<int> rechecks;
  for (int trial = 0; trial < 8 * PunctualPolling::kFirstRecheck && rechecks.size() < 3; ++trial)
    if (!Trial(polling, 0 /* polled */ + 5 * !polling.ShouldPoll())) rechecks.push_back(trial);
  ASSERT_EQ(rechecks.size(), 3u);
  EXPECT_EQ(rechecks[1] - rechecks[0], 2 * PunctualPolling::kFirstRecheck);
  EXPECT_EQ(rechecks[2] - rechecks[1], 4 * PunctualPolling::kFirstRecheck);

  // Polling turns bad: the very trial that shows it ends in a plain wait,
  // which stays chosen while it is better.
  ASSERT_TRUE(polling.ShouldPoll());
  EXPECT_TRUE(Trial(polling, 40));
  EXPECT_FALSE(polling.ShouldPoll());
  EXPECT_GT(polling.LateShares()[1], polling.LateShares()[0]);
  EXPECT_FALSE(Trial(polling, 0));
  EXPECT_FALSE(polling.ShouldPoll());
}

// A wait that counted several periods missed them all: they count late.
TEST(PunctualPolling, MissedPeriodsCountAsLate) {
  PunctualPolling polling;
  polling.Observe(PunctualPolling::kTrialPeriods / 2, kLate);
  polling.Observe(PunctualPolling::kTrialPeriods / 2, kOnTime);
  EXPECT_DOUBLE_EQ(polling.LateShares()[0], 0.5);
  EXPECT_LT(polling.LateShares()[1], 0) << "polled waits untried";
}

}  // namespace
}  // namespace zelmor
