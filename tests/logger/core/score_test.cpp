// The score the STATISTICS panel shows, tallied from a bare model.
#include "logger/core/score.h"

#include <gtest/gtest.h>

#include "lib/console/clock.h"

namespace zelmor::testing {
namespace {

// A bare model on a fixed clock; each test sets the per-band totals and worked slots directly
// instead of logging QSOs.
class ScoreTest : public ::testing::Test {
 protected:
  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  LoggerModel model_{clock_};
};

TEST_F(ScoreTest, TalliesEveryBandAndLeavesTheSumsInTheModel) {
  QsoTable& t = model_.table;
  t.QsoPerBand[2] = 4;
  t.PointsPerBand[2] = 9;
  t.QsoPerBand[4] = 1;
  t.PointsPerBand[4] = 3;
  t.QsoPerMode[kModeSsb] = 2;
  t.QsoPerMode[kModeCw] = 3;
  t.CurrentBand = 4;
  model_.worked.slots[2][0] = "K";
  // The two filled entries in band 2's slots are counted as 2 multipliers even with empty entries
  // between them.
  model_.worked.slots[2][5] = "L";  // after a gap: still counted
  model_.worked.slots[4][0] = "K";
  model_.worked.WorkedCount[6] = 7;  // stale: recounted
  model_.contest.OperatingTicks = 65535;
  model_.db.DbCount = 1234;

  // The second argument comes back as the QSO total.
  const ScoreInfo score = TallyScore(model_, 5);

  EXPECT_EQ(score.bands[2].qsos, 4);
  EXPECT_EQ(score.bands[2].multipliers, 2);
  EXPECT_EQ(score.bands[2].points, 9);
  EXPECT_EQ(score.bands[4].multipliers, 1);
  EXPECT_EQ(score.bands[6].multipliers, 0);
  // Multipliers are summed over bands (2 on band 2 plus 1 on band 4 = 3), and points likewise (9 +
  // 3 = 12).
  EXPECT_EQ(score.multipliers, 3);
  EXPECT_EQ(score.points, 12);
  EXPECT_EQ(score.qsos, 5);
  EXPECT_EQ(score.currentBand, 4);
  EXPECT_EQ(score.ssbQsos, 2);
  EXPECT_EQ(score.cwQsos, 3);
  EXPECT_EQ(score.operatingTicks, 65535u);
  EXPECT_EQ(score.dbSize, 1234);
  // The tally writes each band's multiplier count back into WorkedCount, so the stale 7 on band 6
  // becomes 0. The sums are also stored in the model.
  EXPECT_EQ(model_.worked.WorkedCount[2], 2);
  EXPECT_EQ(model_.worked.WorkedCount[6], 0);
  EXPECT_EQ(model_.TotalMultipliers, 3);
  EXPECT_EQ(model_.TotalPoints, 12);
}

}  // namespace
}  // namespace zelmor::testing
