#include "logger/score_report/score_schedule.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

constexpr std::int64_t kMinute = 60'000'000;

TEST(ScoreSchedule, NothingIsPostedBeforeThereIsAScore) {
  const ScoreSchedule s;
  EXPECT_EQ(NextPostAt(s, 0, 5 * kMinute), std::nullopt);
}

TEST(ScoreSchedule, TheFirstScoreGoesAtOnce) {
  const ScoreSchedule s;
  EXPECT_EQ(NextPostAt(s, 1, 5 * kMinute), 5 * kMinute);
}

TEST(ScoreSchedule, AnUnchangedScoreIsNotPostedAgain) {
  ScoreSchedule s;
  NotePost(s, 1, kMinute, true);
  EXPECT_EQ(NextPostAt(s, 1, kMinute + 10 * kMinute), std::nullopt);
}

TEST(ScoreSchedule, AChangedScoreWaitsForTheIntervalSinceTheLastPost) {
  ScoreSchedule s;
  NotePost(s, 1, kMinute, true);
  EXPECT_EQ(NextPostAt(s, 2, kMinute + 30'000'000), 3 * kMinute);
  EXPECT_EQ(NextPostAt(s, 7, 10 * kMinute), 3 * kMinute);  // overdue: at once
}

TEST(ScoreSchedule, AFailedPostIsNotRepeatedBeforeTheInterval) {
  ScoreSchedule s;
  NotePost(s, 1, kMinute, false);
  EXPECT_EQ(NextPostAt(s, 1, kMinute + 1), 3 * kMinute);
  NotePost(s, 1, 3 * kMinute, true);
  EXPECT_EQ(NextPostAt(s, 1, 4 * kMinute), std::nullopt);
}

TEST(ScoreSchedule, TheIntervalIsTheSchedules) {
  ScoreSchedule s;
  s.intervalMicros = 2'000'000;
  NotePost(s, 1, 0, true);
  EXPECT_EQ(NextPostAt(s, 2, 1), 2'000'000);
}

}  // namespace
}  // namespace zelmor
