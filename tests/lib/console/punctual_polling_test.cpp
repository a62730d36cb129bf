#include "lib/console/punctual_polling.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelmor {
namespace {

constexpr long long kOnTime = 20'000, kLate = 3'600'000;  // a scheduler tick late

// Plain waits of one period each until polling is allowed again.
std::uint64_t PauseLength(PunctualPolling& polling) {
  std::uint64_t periods = 0;
  while (!polling.ShouldPoll() && periods <= 2 * PunctualPolling::kLongestPause) {
    polling.Observe(false, 1, kLate);  // lateness of plain waits is not polling's fault
    ++periods;
  }
  return periods;
}

TEST(PunctualPolling, PollsUntilAPolledPeriodEndsLate) {
  PunctualPolling polling;
  for (int i = 0; i < 10'000; ++i) {
    ASSERT_TRUE(polling.ShouldPoll());
    polling.Observe(true, 1, i % 2 ? kOnTime : PunctualPolling::kLateNanos);  // the bound itself is on time
  }
  polling.Observe(true, 1, PunctualPolling::kLateNanos + 1);
  EXPECT_FALSE(polling.ShouldPoll());
  EXPECT_EQ(PauseLength(polling), PunctualPolling::kFirstPause);
}

// Late again soon after each pause: the pauses double up to the longest;
// a calm stretch makes the next one short again.
TEST(PunctualPolling, PausesGrowWhilePollingKeepsFailingAndShrinkAfterACalmStretch) {
  PunctualPolling polling;
  std::uint64_t expected = PunctualPolling::kFirstPause;
  for (int round = 0; round < 10; ++round) {
    polling.Observe(true, 1, kOnTime);
    polling.Observe(true, 1, kLate);
    EXPECT_EQ(PauseLength(polling), expected) << round;
    expected = std::min(expected * 2, PunctualPolling::kLongestPause);
  }
  EXPECT_EQ(expected, PunctualPolling::kLongestPause) << "the doubling reached the cap";
  polling.Observe(true, PunctualPolling::kCalmPeriods - 1, kOnTime);
  polling.Observe(true, 1, kLate);
  EXPECT_EQ(PauseLength(polling), PunctualPolling::kLongestPause) << "not calm for long enough";
  polling.Observe(true, PunctualPolling::kCalmPeriods, kOnTime);
  polling.Observe(true, 1, kLate);
  EXPECT_EQ(PauseLength(polling), PunctualPolling::kFirstPause);
}

// A plain wait that counted many periods (the machine was busy) uses up as
// much of the pause, and never more.
TEST(PunctualPolling, APauseCountsPeriodsNotWaits) {
  PunctualPolling polling;
  polling.Observe(true, 1, kLate);
  polling.Observe(false, PunctualPolling::kFirstPause - 1, 0);
  EXPECT_FALSE(polling.ShouldPoll());
  polling.Observe(false, 5, 0);
  EXPECT_TRUE(polling.ShouldPoll());
}

}  // namespace
}  // namespace zelmor
