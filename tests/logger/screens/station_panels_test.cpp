// The panels count the whole station: the other positions' QSOs, merged
// from the shared log, are duplicates, worked-before lines, multipliers,
// points and QSOs like this position's own.
#include <gtest/gtest.h>

#include <string>

#include "logger/screens/check_panel.h"
#include "logger/screens/score_panel.h"
#include "logger/core/whole_station_log.h"
#include "tests/support/panel_fixture.h"

namespace zelmor {
namespace {

class StationPanelsTest : public PanelTest {
 protected:
  StationPanelsTest() { logger_.station.own = "A"; }
  void Other(const char* station, std::uint32_t nr, const char* call, const char* band, const char* mode,
             const char* province, int points = 3, const char* time = "1130") {
    const QsoRecord r = testing::MakeQso({.Date = "170126",
                                          .Time = time,
                                          .Band = band,
                                          .Mode = mode,
                                          .Call = call,
                                          .Province = province,
                                          .Points = points},
                                         FreshSlot(static_cast<int>(nr)));
    MergeStationQso(logger_.station, StationQso{station, nr, 1, r});
  }
  bool Check(std::string_view call, std::string_view band, std::string_view mode) {
    logger_.Current().Call = call;
    return CheckDuplicate(logger_, call, band, mode, [this] { ++aborts_; });
  }
  std::string Panel(int col, int row, int len) const { return TextIn(kCheckPanel, col, row, len); }
  int aborts_ = 0;
};

TEST_F(StationPanelsTest, AnotherPositionsQsoIsADuplicateAndTheLineSaysWhoAndWhen) {
  Other("RUN2", 7, "SP9ABC", "20 ", "CW ", "K");
  EXPECT_TRUE(Check("SP9ABC/P", "20 ", "CW "));
  EXPECT_EQ(aborts_, 1);
  EXPECT_EQ(Panel(5, 5, 22), "RUN2 1130 SP9ABC 599 K");
  EXPECT_EQ(AttrIn(kCheckPanel, 5, 5), Attr(kBlue, kLightRed));
  // On another mode it is worked before, not a duplicate.
  EXPECT_FALSE(Check("SP9ABC", "20 ", "SSB"));
  EXPECT_EQ(Panel(5, 5, 22), "RUN2 1130 SP9ABC 599 K");
  EXPECT_EQ(AttrIn(kCheckPanel, 5, 5), Attr(kBlue, kWhite));
}

TEST_F(StationPanelsTest, AnOlderQsoIsJudgedOnlyByWhatCameBeforeIt) {
  Log("SP9ABC", "20 ", "CW ", "K", 3, "1100");
  Other("B", 1, "SP9ABC", "20 ", "CW ", "K", 3, "1130");
  EditRecord(1, 1);
  EXPECT_FALSE(Check("SP9ABC", "20 ", "CW "));
  EditRecord(2, 2);
  EXPECT_TRUE(Check("SP9ABC", "20 ", "CW "));
}

TEST_F(StationPanelsTest, TheScorePanelCountsEveryPosition) {
  Log("SP9ABC", "20 ", "CW ", "K");
  Log("SP9ABD", "20 ", "CW ", "M");
  Other("B", 1, "SP9ABE", "20 ", "CW ", "K");          // K again: no new multiplier
  Other("B", 2, "SP9ABF", "40 ", "SSB", "R");
  Other("C", 1, "SP9ABG", "20 ", "CW ", "W", 0);       // a duplicate at C
  DrawScorePanel(logger_, logger_.table.NextRecord - 1);
  const auto text = [&](int col, int row, int len) { return TextIn(kScorePanel, col, row, len); };
  EXPECT_EQ(text(7, 9, 12), "  4   2    9");  // 20 m: 4 QSOs, K and M, 9 points
  EXPECT_EQ(text(7, 8, 12), "  1   1    3");  // 40 m
  EXPECT_EQ(text(6, 13, 13), "   5   3   12");
  EXPECT_EQ(text(12, 18, 7), "     36");
  EXPECT_EQ(RowIn(kScorePanel, 15), " SSB=1     CW=4");
}

TEST_F(StationPanelsTest, TheOutputsGetEveryPositionsQsosInTimeOrderWithTheirTransmitter) {
  Log("SP1AAA", "20 ", "CW ", "K", 3, "1100");
  Log("SP1AAB", "20 ", "CW ", "K", 0, "1200");
  Other("B", 1, "SP2BBB", "40 ", "CW ", "M", 3, "1130");
  Other("C", 1, "SP3CCC", "40 ", "CW ", "M", 0, "1000");
  const auto log = WholeStationLog(logger_.table, logger_.station);
  ASSERT_EQ(log.size(), 4u);
  const char* calls[] = {"SP3CCC", "SP1AAA", "SP2BBB", "SP1AAB"};
  const int transmitters[] = {2, 0, 1, 0};
  const char* stations[] = {"C", "A", "B", "A"};
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].record->Call.View(), calls[i]) << i;
    EXPECT_EQ(log[i].transmitter, transmitters[i]) << i;
    EXPECT_EQ(log[i].station, stations[i]) << i;
  }
}

TEST_F(StationPanelsTest, AloneTheOutputsGetThisPositionsLogInItsOrder) {
  Log("SP1AAA", "20 ", "CW ", "K", 3, "1200");
  Log("SP1AAB", "20 ", "CW ", "K", 3, "1100");
  const auto log = WholeStationLog(logger_.table, logger_.station);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].record, &logger_.table.Slot(1));
  EXPECT_EQ(log[1].record, &logger_.table.Slot(2));
  EXPECT_EQ(log[0].station, "");
}

}  // namespace
}  // namespace zelmor
