// What the check panel lists for a call, found in a bare QSO table.
#include "logger/core/worked_before.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/qso_builder.h"

namespace zelmor::testing {
namespace {

class WorkedBeforeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log({.Band = "40 ", .Mode = "CW ", .Call = "SP9ABC"});
    Log({.Band = "20 ", .Mode = "CW ", .Call = "SP9ABC/P"});
    Log({.Band = "20 ", .Mode = "SSB", .Call = "SP9ABC"});
    Log({.Band = "20 ", .Mode = "CW ", .Call = "SP5XYZ"});
    Log({.Band = "2  ", .Mode = "CW ", .Call = "SP9ABC"});  // a band no cell shows
  }
  // Fills the slot at NextRecord, then moves NextRecord and CurrentRecord one past it, so after
  // SetUp the entry line is on record 6 with all five QSOs before it.
  void Log(const QsoFields& q) {
    table_.Slot(table_.NextRecord) = MakeQso(q, FreshSlot(table_.NextRecord));
    table_.CurrentRecord = ++table_.NextRecord;
    table_.Slot(table_.CurrentRecord);
  }
  QsoTable table_;
};

TEST_F(WorkedBeforeTest, ListsTheEarlierQsosWithTheSameKeyInLogOrder) {
  const WorkedBefore found = FindWorkedBefore(table_, "SP9ABC", "20 ", "CW ");
  struct Line {
    std::string call;
    int band, mode;
    bool duplicate;
  };
  // Band 3 is 40 m and band 4 is 20 m. SP9ABC/P counts as the same call, and only its 20 m CW
  // match is a duplicate. SP5XYZ and the 2 m QSO are left out.
  const std::vector<Line> expected{
      {"SP9ABC", 3, kModeCw, false}, {"SP9ABC/P", 4, kModeCw, true}, {"SP9ABC", 4, kModeSsb, false}};
  ASSERT_EQ(found.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(found.lines[i].record.Call.View(), expected[i].call) << i;
    EXPECT_EQ(found.lines[i].band, expected[i].band) << i;
    EXPECT_EQ(found.lines[i].mode, expected[i].mode) << i;
    EXPECT_EQ(found.lines[i].duplicate, expected[i].duplicate) << i;
  }
  // One duplicate line is enough to mark the whole result as a duplicate.
  EXPECT_TRUE(found.duplicate);
  EXPECT_FALSE(found.prefixWarning);
}

TEST_F(WorkedBeforeTest, OnlyQsosBeforeTheEntryCount) {
  // Only QSO 1 (40 m CW) comes before record 2, so nothing matches on 20 m CW.
  table_.CurrentRecord = 2;  // the entry line back on QSO 2
  const WorkedBefore found = FindWorkedBefore(table_, "SP9ABC/P", "20 ", "CW ");
  ASSERT_EQ(found.lines.size(), 1u);
  EXPECT_EQ(found.lines[0].record.Band.View(), "40 ");
  EXPECT_FALSE(found.duplicate);
}

TEST_F(WorkedBeforeTest, AForeignCallIsWarnedAboutAndTheStartUpCallFindsNothing) {
  EXPECT_TRUE(FindWorkedBefore(table_, "DL1ABC", "20 ", "CW ").prefixWarning);
  // A bare prefix with an empty band and mode, as at start-up, must match no QSO and must not
  // warn.
  const WorkedBefore startUp = FindWorkedBefore(table_, "SP", "", "");
  EXPECT_FALSE(startUp.prefixWarning);
  EXPECT_TRUE(startUp.lines.empty());
  EXPECT_FALSE(startUp.duplicate);
}

}  // namespace
}  // namespace zelmor::testing
