// The rate charts: counts, scale and the bars as drawn.
#include "logger/commands/rate_charts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lib/console/scripted_console.h"
#include "tests/support/qso_builder.h"

namespace zelmor::testing {
namespace {

class RateChartTest : public ::testing::Test {
 protected:
  // Each added record takes the slot at NextRecord and advances it; only time, band and mode are
  // set.
  void Add(std::string_view time, std::string_view band, std::string_view mode, int times = 1) {
    for (int i = 0; i < times; ++i) {
      QsoRecord& r = logger_.table.Slot(logger_.table.NextRecord++);
      r.Time = time;
      r.Band = band;
      r.Mode = mode;
    }
  }
  // Draws the chart and stops it at its wait for a key, popup open.
  void Draw(void (*chart)(Logger&)) {
    logger_.screen().SetTextAttr(0x2F);
    // No key is queued, so the chart's wait for a key ends the script by throwing ScriptEnded
    // while the popup is still drawn.
    EXPECT_THROW(chart(logger_), ScriptEnded);
  }
  // Inner-window position of the full-screen popup, as absolute text.
  std::string At(int col, int row, int len) { return logger_.screen().TextAt(col + 1, row + 1, len); }
  std::uint8_t AttrAt(int col, int row) { return logger_.screen().AttrAt(col + 1, row + 1); }
  // Blocks in one inner column, and the highest row holding one.
  int Blocks(int col) {
    int n = 0;
    // Rows 1 to 23 of the inner window are searched for the block character that the bars and the
    // legends are drawn with.
    for (int row = 1; row <= 23; ++row) n += At(col, row, 1) == "\xDB";
    return n;
  }
  int AllBlocks() {
    int n = 0;
    for (int col = 1; col <= 78; ++col) n += Blocks(col);
    return n;
  }

  FixedClock clock_ = FixedClock::At(2026, 12, 16, 14, 5, 30);
  // Members are built in declaration order: the console needs the clock, and the logger needs the
  // console.
  ScriptedConsole console_{clock_};
  Logger logger_{console_, PortTable{}};
};

TEST_F(RateChartTest, ScaleKeepsEveryBarInTwentyOneRowsAndEveryCountVisible) {
  const struct {
    int largest, count, scale, height;
  } cases[] = {{0, 0, 1, 0}, {21, 21, 1, 21}, {22, 22, 2, 11}, {43, 43, 2, 21}, {100, 1, 5, 1}, {100, 100, 5, 20},
               {65535, 65535, 2979, 21}};
  // Traced through the table: a largest count of 22 gives scale 2 and an 11-row bar; 43 at scale 2
  // fits in 21 rows; one QSO at scale 5 still gets a row; 65535 at scale 2979 gives 21 rows.
  for (const auto& c : cases) {
    EXPECT_EQ(ChartScale(c.largest), c.scale) << c.largest;
    EXPECT_EQ(BarHeight(c.count, c.scale), c.height) << c.count;
  }
}

TEST_F(RateChartTest, RecordsOutsideTheTablesAreSkipped) {
  Add("0000", "20 ", "CW ");
  Add("2359", "160", "SSB");
  // Its band and mode are valid, so it still counts in the 10 m cell.
  Add("12AB", "10 ", "CW ");  // not a number: hour 0
  Add("2400", "30 ", "CW ");  // no such hour, no such band
  Add("1405", "20 ", "FM ");  // no such mode
  // Hour 0 counts 0000 and 12AB, hour 23 counts 2359 and hour 14 counts 1405; 2400 is dropped,
  // giving 4 in all.
  const HourCounts hours = CountHours(logger_.table, logger_.station);
  EXPECT_EQ(hours[0], 2);
  EXPECT_EQ(hours[23], 1);
  EXPECT_EQ(hours[14], 1);
  int total = 0;
  for (int n : hours) total += n;
  EXPECT_EQ(total, 4);
  const BandModeCounts cells = CountBandsAndModes(logger_.table, logger_.station);
  EXPECT_EQ(cells[4][kModeCw], 1);
  EXPECT_EQ(cells[1][kModeSsb], 1);
  EXPECT_EQ(cells[6][kModeCw], 1);
  total = 0;
  // Only mode columns 1 and 2 are summed: 20 m CW, 160 m SSB and 10 m CW make 3, and the 30 m and
  // FM records fall in no cell.
  for (const auto& band : cells) total += band[1] + band[2];
  EXPECT_EQ(total, 3);
}

TEST_F(RateChartTest, WithASharedLogEveryPositionsQsosCount) {
  logger_.station.own = "A";
  Add("1405", "20 ", "CW ", 2);
  const auto other = [this](const char* station, std::uint32_t nr, const char* time, const char* band,
                            const char* mode) {
    const QsoRecord r = MakeQso({.Time = time, .Band = band, .Mode = mode}, FreshSlot(static_cast<int>(nr)));
    MergeStationQso(logger_.station, StationQso{station, nr, 1, r});
  };
  other("B", 1, "1410", "20 ", "CW ");
  other("C", 1, "0930", "40 ", "SSB");
  other("A", 1, "1405", "20 ", "CW ");  // this position's own, back from the shared log: counted once
  const HourCounts hours = CountHours(logger_.table, logger_.station);
  // Two own QSOs plus B's at 1410 make three in hour 14; A's own record coming back adds nothing.
  EXPECT_EQ(hours[14], 3);
  EXPECT_EQ(hours[9], 1);
  const BandModeCounts cells = CountBandsAndModes(logger_.table, logger_.station);
  EXPECT_EQ(cells[4][kModeCw], 3);
  EXPECT_EQ(cells[3][kModeSsb], 1);
  Draw(ShowHourChart);
  // The hour chart puts hour h's bar in inner column 3*h+4: column 46 for hour 14 and column 31
  // for hour 9.
  EXPECT_EQ(Blocks(3 * 14 + 4), 3);
  EXPECT_EQ(Blocks(3 * 9 + 4), 1);
}

TEST_F(RateChartTest, AnEmptyLogShowsOnlyTheLabels) {
  Draw(ShowHourChart);
  EXPECT_NE(logger_.screen().RowText(1).find(" QSOs - HOUR "), std::string::npos);
  EXPECT_EQ(At(4, 23, 1), "0");
  EXPECT_EQ(At(73, 23, 2), "23");
  EXPECT_EQ(AllBlocks(), 0);
  for (int row = 1; row <= 22; ++row) EXPECT_EQ(At(1, row, 78), std::string(78, ' ')) << row;
}

TEST_F(RateChartTest, AFullHeightBarShowsItsCountInItsTopRow) {
  Add("1405", "20 ", "CW ", 43);
  // The largest count is 43, so the scale is 2 and the hour-14 bar is 21 rows high, rows 1 to 21.
  // Its count takes row 1 in place of the top block, leaving 20 blocks.
  Add("0310", "20 ", "CW ");
  Draw(ShowHourChart);
  const int col = 3 * 14 + 4;
  // The two-digit count starts one column left of the bar.
  EXPECT_EQ(At(col - 1, 1, 2), "43");  // over the top block: row 0 is outside
  EXPECT_EQ(Blocks(col), 20);
  EXPECT_EQ(At(col, 21, 1), "\xDB");
  EXPECT_EQ(At(col, 22, 1), " ");
  EXPECT_EQ(AttrAt(col, 21), 0x1F);
  // One QSO still gets a block; its count sits just above it.
  EXPECT_EQ(Blocks(3 * 3 + 4), 1);
  // Hour 3's single QSO draws one block on row 21, with its count right-aligned on row 20, ending
  // at the bar's column.
  EXPECT_EQ(At(3 * 3 + 3, 20, 2), " 1");
}

TEST_F(RateChartTest, OneScaleForBothModesAndAllBands) {
  Add("1405", "20 ", "CW ", 30);
  Add("1405", "20 ", "SSB", 3);
  Draw(ShowBandModeChart);
  // The legends on rows 2 and 4 each draw two blocks before the mode's name.
  EXPECT_EQ(At(2, 2, 5), "\xDB\xDB CW");
  EXPECT_EQ(At(2, 4, 6), "\xDB\xDB SSB");
  // Band labels stand 11 columns apart: 160 m at 12, 80 m at 23 and 20 m at 45.
  EXPECT_EQ(At(12, 23, 4), "160m");
  EXPECT_EQ(At(23, 23, 4), "80 m");
  EXPECT_EQ(At(45, 23, 4), "20 m");
  // Each bar is two columns wide: 20 m CW uses columns 44 and 45, and SSB three columns on, at 47
  // and 48.
  const int cw = 11 * 4, ssb = 11 * 4 + 3;
  // 30 QSOs at scale 2 fill 15 rows, so their count sits on row 21-15 = 6. The 3 SSB QSOs at the
  // same scale make a single row.
  EXPECT_EQ(Blocks(cw), 15);
  EXPECT_EQ(Blocks(cw + 1), 15);
  EXPECT_EQ(At(cw, 21 - 15, 2), "30");
  EXPECT_EQ(AttrAt(cw, 21), 0x1C);  // CW in light red
  EXPECT_EQ(Blocks(ssb), 1);
  EXPECT_EQ(Blocks(ssb + 1), 1);
  EXPECT_EQ(At(ssb, 20, 2), " 3");
  EXPECT_EQ(AttrAt(ssb, 21), 0x1F);
  EXPECT_EQ(AllBlocks(), 4 + 30 + 2);  // the legends' blocks and the two bars
}

TEST_F(RateChartTest, TheKeyThatClosesIsConsumedAndTheScreenComesBack) {
  Add("1405", "20 ", "CW ", 5);
  logger_.screen().SetWindow(kQsoWindow);
  logger_.screen().SetTextAttr(0x2F);
  // Screen memory is copied first, so that after each chart closes it can be compared byte for
  // byte.
  const std::vector<std::uint8_t> before(logger_.screen().Memory().begin(), logger_.screen().Memory().end());
  for (auto chart : {ShowHourChart, ShowBandModeChart}) {
    // Three keys are queued before each chart, and none may still be queued after it.
    console_.Press(keys::F(1));
    console_.Type("ab");
    chart(logger_);
    EXPECT_EQ(console_.PendingKeys(), 0u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), logger_.screen().Memory().begin()));
    EXPECT_EQ(logger_.screen().TextAttr(), 0x2F);
    EXPECT_EQ(logger_.screen().Window(), kQsoWindow);
  }
}

}  // namespace
}  // namespace zelmor::testing
