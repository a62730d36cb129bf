// Logging through the model alone: what a commit changes in the table, the
// worked-province registry and the totals, on a fixed clock, no screen.
#include "logger/core/qso_commit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/console/clock.h"
#include "tests/support/qso_builder.h"

namespace zelmor::testing {
namespace {

class QsoCommitTest : public ::testing::Test {
 protected:
  // The entry line as the entry loop leaves it: a fresh slot on `band` in `mode`.
  void Enter(const std::string& call, int band, int mode, const std::string& province) {
    QsoTable& t = model_.table;
    t.CurrentBand = band;
    t.CurrentMode = mode;
    QsoRecord& r = model_.Current();
    r = FreshSlot(t.CurrentRecord);
    r.Call = call;
    r.Mode = kModeTexts[static_cast<std::size_t>(mode)];
    r.RstSent = "599";
    r.RstRcvd = "599";
    r.Province = province;
  }
  // A new QSO logged the way the entry loop logs it; returns the mark shown.
  std::string Log(const std::string& call, int band, int mode, const std::string& province) {
    Enter(call, band, mode, province);
    JudgeEntry(model_);
    const std::string mark = CountNewQso(model_);
    AdvanceEntry(model_);
    return mark;
  }
  // The entry line back on the logged QSO n, as Up leaves it.
  void EditRecord(int n) { model_.table.CurrentRecord = n; }

  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  LoggerModel model_{clock_};
};

TEST_F(QsoCommitTest, ANewQsoIsStampedJudgedCountedAndLeftBehind) {
  model_.flags.CallWasSent = model_.flags.CallEditedAfterSend = model_.flags.SendTuOnLog = true;
  EXPECT_EQ(Log("SP9ABC", 4, kModeCw, "K"), "K");

  const QsoTable& t = model_.table;
  const QsoRecord& r = model_.table.Slot(1);
  EXPECT_EQ(r.Time.View(), "1405");
  EXPECT_EQ(r.Date.View(), "161226");
  EXPECT_EQ(r.Band.View(), "20 ");
  EXPECT_EQ(r.Points, 3);
  EXPECT_EQ(r.MultMark.View(), "K");
  EXPECT_EQ(t.PointsPerBand[4], 3);
  EXPECT_EQ(t.QsoPerBand[4], 1);
  EXPECT_EQ(t.QsoPerMode[kModeCw], 1);
  EXPECT_EQ(model_.worked.slots[4][0], "K");
  EXPECT_EQ(t.CurrentRecord, 2);
  EXPECT_EQ(t.NextRecord, 2);
  EXPECT_GE(t.Allocated(), 2);
  EXPECT_FALSE(model_.flags.CallWasSent || model_.flags.CallEditedAfterSend || model_.flags.SendTuOnLog);
  EXPECT_EQ(QsosAfterCommit(model_, true), 2);
  EXPECT_EQ(QsosAfterCommit(model_, false), 1);
}

TEST_F(QsoCommitTest, EachQsoIsJudgedByTheOnesBeforeIt) {
  struct Case {
    std::string call;
    int band, mode;
    std::string province, mark;
    int points;
    bool dupe;
  };
  const std::vector<Case> cases{
      {"SP8AAA", 2, kModeCw, "K", "K", 3, false},   // first K on 80
      {"SP8AAB", 2, kModeCw, "K", "", 3, false},    // K again on 80: no multiplier
      {"SP8AAC", 3, kModeSsb, "K", "K", 3, false},  // K on 40 is new there
      {"SP8AAA", 2, kModeCw, "K", "", 0, true},     // the first QSO again: a duplicate
      {"SP8AAA", 2, kModeSsb, "K", "", 3, false},   // the same call in SSB counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Log(c.call, c.band, c.mode, c.province), c.mark) << c.call;
    const QsoRecord& r = model_.table.Slot(model_.table.NextRecord - 1);
    EXPECT_EQ(r.Points, c.points) << c.call;
  }
  const QsoTable& t = model_.table;
  EXPECT_EQ(t.QsoPerBand[2], 4);
  EXPECT_EQ(t.PointsPerBand[2], 9);
  EXPECT_EQ(t.QsoPerBand[3], 1);
  EXPECT_EQ(t.QsoPerMode[kModeCw], 3);
  EXPECT_EQ(t.QsoPerMode[kModeSsb], 2);
}

TEST_F(QsoCommitTest, TheDupeSwitchFollowsTheEntryNotTheLastCheck) {
  Log("SP8AAA", 2, kModeCw, "K");
  Enter("SP8AAA", 2, kModeCw, "K");
  model_.flags.CurrentIsDupe = false;
  JudgeEntry(model_);
  EXPECT_TRUE(model_.flags.CurrentIsDupe);
  EXPECT_EQ(model_.Current().Points, 0);
  AdvanceEntry(model_);
  EXPECT_FALSE(model_.flags.CurrentIsDupe);
}

TEST_F(QsoCommitTest, TheDatabaseLearnsTheCallOnlyWhenInUse) {
  AllocateCallDatabase(model_.db);
  for (const bool inUse : {false, true}) {
    model_.contest.DbaseOn = inUse;
    model_.db.DbUnsaved = false;
    Log(inUse ? "SP7NEW" : "SP6NEW", 4, kModeCw, "K");
    EXPECT_EQ(model_.db.DbUnsaved, inUse);
    EXPECT_EQ(model_.db.DbCount, inUse ? 1 : 0);
  }
}

// An edit: the totals and the registry come from the whole log again.
class RecountQsoTotalsTest : public QsoCommitTest {
 protected:
  void SetUp() override {
    Log("SP8AAA", 2, kModeCw, "K");
    Log("SP8AAB", 2, kModeCw, "K");
    Log("SP8AAC", 3, kModeSsb, "K");
    Log("SP8AAD", 3, kModeCw, "L");
  }
};

TEST_F(RecountQsoTotalsTest, AnEditedProvinceBecomesANewMultiplier) {
  EditRecord(2);
  model_.table.Slot(2).Province = "M";
  EXPECT_EQ(RecountQsoTotals(model_, 2), "M");
  EXPECT_EQ(model_.table.Slot(2).MultMark.View(), "M");
  EXPECT_EQ(model_.worked.slots[2][1], "M");
  EXPECT_EQ(model_.table.QsoPerBand[2], 2);
  EXPECT_EQ(model_.table.QsoPerBand[3], 2);
  EXPECT_EQ(model_.table.PointsPerBand[2], 6);
}

TEST_F(RecountQsoTotalsTest, AnEditedQsoThatIsNoLongerNewLosesItsMark) {
  EditRecord(3);
  model_.table.Slot(3).Band = "80 ";
  EXPECT_EQ(RecountQsoTotals(model_, 3), " ");
  EXPECT_EQ(model_.table.Slot(3).MultMark.View(), "");
  EXPECT_EQ(model_.table.QsoPerBand[2], 3);
  EXPECT_EQ(model_.table.QsoPerBand[3], 1);
  EXPECT_EQ(model_.table.QsoPerMode[kModeCw], 3);  // the counts per mode are not recounted
  EXPECT_EQ(model_.table.QsoPerMode[kModeSsb], 1);
}

TEST_F(RecountQsoTotalsTest, AnEditedDuplicateLosesItsPointsAndGetsThemBack) {
  EditRecord(4);
  model_.table.Slot(4).Call = "SP8AAC/P";
  model_.table.Slot(4).Mode = "SSB";
  EXPECT_EQ(RecountQsoTotals(model_, 4), " ");
  EXPECT_EQ(model_.table.Slot(4).Points, 0);
  EXPECT_EQ(model_.table.PointsPerBand[3], 3);

  model_.table.Slot(4).Call = "SP8AAD";
  EXPECT_EQ(RecountQsoTotals(model_, 4), "L");
  EXPECT_EQ(model_.table.Slot(4).Points, 3);
  EXPECT_EQ(model_.table.PointsPerBand[3], 6);
}

TEST_F(RecountQsoTotalsTest, AnEditKeepsItsTimeAndMovesTheEntryOnByOne) {
  clock_.Advance(2 * 60 * 1'000'000LL);
  EditRecord(2);
  JudgeEntry(model_);
  RecountQsoTotals(model_, 2);
  AdvanceEntry(model_);
  EXPECT_EQ(model_.table.CurrentRecord, 3);
  EXPECT_EQ(model_.table.NextRecord, 5);
  EXPECT_EQ(model_.table.Slot(2).Time.View(), "1405");
}

}  // namespace
}  // namespace zelmor::testing
