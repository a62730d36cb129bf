#include "logger/screens/score_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/panel_fixture.h"

namespace zelmor {
namespace {

constexpr std::uint8_t kPanel = Attr(kCyan, kWhite);
constexpr std::uint8_t kHighlighted = kPanel ^ 0x50;

class ScorePanelTest : public PanelTest {
 protected:
  std::string Text(int col, int row, int len) const { return TextIn(kScorePanel, col, row, len); }
  std::string Row(int row) const { return RowIn(kScorePanel, row); }
  std::uint8_t AttrAt(int col, int row) const { return AttrIn(kScorePanel, col, row); }
  // The QSO, multiplier and points fields of a band's row.
  std::string QsoField(int band) const { return Text(7, band + 5, 3); }
  std::string MultField(int band) const { return Text(12, band + 5, 2); }
  std::string PointsField(int band) const { return Text(14, band + 5, 5); }
};

TEST_F(ScorePanelTest, DrawsTheFixedTextsOnCyan) {
  Scribble(kScorePanel, '@');
  DrawScorePanel(logger_, 0);

  const std::string rule(17, static_cast<char>(205));
  for (const int row : {1, 3, 14, 17, 19, 22}) {
    EXPECT_EQ(Text(1, row, 19), " " + rule + " ") << row;
  }
  EXPECT_EQ(Row(2), "     STATISTICS");
  EXPECT_EQ(Row(4), " BAND QSO MULT PTs");
  EXPECT_EQ(Row(5), " -----------------");
  EXPECT_EQ(Row(12), " -----------------");
  EXPECT_EQ(Text(1, 13, 4), " SUM");
  EXPECT_EQ(Text(1, 15, 5), " SSB=");
  EXPECT_EQ(Text(7, 15, 8), "     CW=");
  EXPECT_EQ(Text(1, 16, 7), " #QSO/h");
  EXPECT_EQ(Text(1, 18, 6), " SCORE");
  EXPECT_EQ(Text(1, 21, 9), "  DB SIZE");
  // The whole panel is cleared to white on cyan; nothing of before is left.
  for (int row = 1; row <= 22; ++row)
    for (int col = 1; col <= 19; ++col) {
      if (row >= 6 && row <= 11) continue;  // the band rows carry the highlight
      ASSERT_EQ(AttrAt(col, row), kPanel) << col << "," << row;
      ASSERT_NE(CharIn(kScorePanel, col, row), '@') << col << "," << row;
    }
}

TEST_F(ScorePanelTest, AnEmptyLogShowsZeroEverywhere) {
  DrawScorePanel(logger_, 0);

  for (int band = 1; band <= kBandCount; ++band) {
    SCOPED_TRACE(band);
    EXPECT_EQ(Text(3, band + 5, 3), kBandTexts[static_cast<std::size_t>(band)]);
    EXPECT_EQ(QsoField(band), "  0");
    EXPECT_EQ(MultField(band), " 0");
    EXPECT_EQ(PointsField(band), "    0");
  }
  EXPECT_EQ(Text(6, 13, 13), "   0   0    0");
  EXPECT_EQ(Text(12, 18, 7), "      0");
  EXPECT_EQ(Text(13, 16, 5), "    0");
  EXPECT_EQ(Row(15), " SSB=0     CW=0");
  EXPECT_EQ(Row(20), "   0 HOUR  0 MIN");
  EXPECT_EQ(Text(13, 21, 5), "    0");
  EXPECT_EQ(logger_.TotalMultipliers, 0);
  EXPECT_EQ(logger_.TotalPoints, 0);
}

TEST_F(ScorePanelTest, TenQsosWithSixProvincesAndOneDuplicateScore162) {
  const char* provinces[] = {"B", "C", "D", "F", "G", "J", "B", "C", "D", "F"};
  for (int i = 0; i < 10; ++i) {
    const std::string call = "SP" + std::to_string(i % 10) + "AB";
    Log(i == 9 ? "SP0AB" : call, "20 ", "CW ", provinces[i], i == 9 ? 0 : 3);
  }
  DrawScorePanel(logger_, 10);

  EXPECT_EQ(QsoField(4), " 10");
  EXPECT_EQ(MultField(4), " 6");
  EXPECT_EQ(PointsField(4), "   27");
  EXPECT_EQ(Text(6, 13, 13), "  10   6   27");
  EXPECT_EQ(Text(12, 18, 7), "    162");
  EXPECT_EQ(Row(15), " SSB=0     CW=10");
  EXPECT_EQ(logger_.TotalMultipliers, 6);
  EXPECT_EQ(logger_.TotalPoints, 27);
  EXPECT_EQ(logger_.worked.WorkedCount[4], 6);
  for (const int band : {1, 2, 3, 5, 6}) EXPECT_EQ(QsoField(band), "  0") << band;
}

TEST_F(ScorePanelTest, TheSameProvinceOnTwoBandsIsTwoMultipliers) {
  Log("SP9ABC", "20 ", "CW ", "K");
  Log("SP9ABC", "40 ", "SSB", "K");
  DrawScorePanel(logger_, 2);

  EXPECT_EQ(MultField(3), " 1");
  EXPECT_EQ(MultField(4), " 1");
  EXPECT_EQ(Text(6, 13, 13), "   2   2    6");
  EXPECT_EQ(Text(12, 18, 7), "     12");
  EXPECT_EQ(Row(15), " SSB=1     CW=1");
}

TEST_F(ScorePanelTest, MultipliersAreCountedFromTheProvinceSlots) {
  Log("SP9ABC", "15 ", "CW ", "K");
  Log("SP9ABD", "15 ", "CW ", "L");
  logger_.worked.WorkedCount[5] = 9;  // a stale count is recomputed, not trusted
  logger_.worked.WorkedCount[1] = 4;
  DrawScorePanel(logger_, 2);

  EXPECT_EQ(MultField(5), " 2");
  EXPECT_EQ(MultField(1), " 0");
  EXPECT_EQ(logger_.worked.WorkedCount[5], 2);
  EXPECT_EQ(logger_.worked.WorkedCount[1], 0);
  EXPECT_EQ(logger_.TotalMultipliers, 2);
}

TEST_F(ScorePanelTest, TheFirstQsoShowsOneInSumAndRate) {
  Log("SP9ABC", "20 ", "SSB", "K");
  DrawScorePanel(logger_, 1);

  EXPECT_EQ(Text(6, 13, 4), "   1");
  EXPECT_EQ(Text(13, 16, 5), "    1");
}

struct RateCase {
  std::uint32_t ticks;
  int qsos;
  const char* rate;
  const char* time;
};

class ScorePanelRate : public ScorePanelTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(ScorePanelRate, ShowsQsosPerHourOfOperatingTime) {
  logger_.contest.OperatingTicks = GetParam().ticks;
  DrawScorePanel(logger_, GetParam().qsos);

  EXPECT_EQ(Text(13, 16, 5), GetParam().rate);
  EXPECT_EQ(Row(20), GetParam().time);
  EXPECT_EQ(Text(6, 13, 4), RightAligned(GetParam().qsos, 4));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScorePanelRate,
    ::testing::Values(RateCase{131070, 100, " 50.0", "   2 HOUR  0 MIN"},
                      // Within the first hour the count itself stands for the rate.
                      RateCase{65535, 100, "  100", "   1 HOUR  0 MIN"},
                      RateCase{1094 * 45 + 3, 7, "    7", "   0 HOUR 45 MIN"},
                      // One and a half hours: a real rate, not the count per whole hour.
                      RateCase{65535 + 32767, 30, " 20.0", "   1 HOUR 29 MIN"},
                      RateCase{65535 * 12 + 1094 * 7, 1234, "101.8", "  12 HOUR  7 MIN"}));

TEST_F(ScorePanelTest, HighlightsTheRowOfTheCurrentBand) {
  logger_.table.CurrentBand = 4;
  DrawScorePanel(logger_, 0);

  for (int band = 1; band <= kBandCount; ++band) {
    const int row = band + 5;
    EXPECT_EQ(AttrAt(1, row), kPanel) << band;
    EXPECT_EQ(AttrAt(19, row), kPanel) << band;
    for (int col = 2; col <= 18; ++col)
      ASSERT_EQ(AttrAt(col, row), band == 4 ? kHighlighted : kPanel) << band << " col " << col;
  }
}

TEST_F(ScorePanelTest, ChangingBandMovesOnlyTheHighlight) {
  Log("SP9ABC", "20 ", "CW ", "K");
  logger_.table.CurrentBand = 4;
  DrawScorePanel(logger_, 1);
  std::string before;
  for (int row = 1; row <= 22; ++row) before += Row(row) + "\n";

  logger_.table.CurrentBand = 5;
  DrawScorePanel(logger_, 1);

  std::string after;
  for (int row = 1; row <= 22; ++row) after += Row(row) + "\n";
  EXPECT_EQ(after, before);
  EXPECT_EQ(AttrAt(2, 9), kPanel);
  EXPECT_EQ(AttrAt(2, 10), kHighlighted);
  EXPECT_EQ(AttrAt(18, 10), kHighlighted);
}

TEST_F(ScorePanelTest, ShowsTheCallDatabaseSize) {
  logger_.db.DbCount = 1234;
  DrawScorePanel(logger_, 0);
  EXPECT_EQ(Text(13, 21, 5), " 1234");
}

TEST_F(ScorePanelTest, WideNumbersAreWrittenInFull) {
  logger_.table.PointsPerBand[2] = 123456;
  logger_.table.QsoPerMode[1] = 4321;
  DrawScorePanel(logger_, 0);

  EXPECT_EQ(Text(14, 7, 6), "123456");
  EXPECT_EQ(Row(15), " SSB=4321  CW=0");
}

TEST_F(ScorePanelTest, LeavesTheQsoWindowOnGreenActive) {
  DrawScorePanel(logger_, 0);
  EXPECT_EQ(screen().Window(), kQsoWindow);
  EXPECT_EQ(screen().TextAttr() >> 4, kGreen);
}

}  // namespace
}  // namespace zelmor
