// The multiplier table below the log: per band the provinces worked (green)
// and still needed (light cyan), and the count.
#include "logger/commands/command_lists.h"

#include <gtest/gtest.h>

#include "tests/support/panel_fixture.h"

namespace zelmor {
namespace {

class MultiplierTableTest : public PanelTest {
 protected:
  // Another position's QSO as the shared log brings it.
  void Other(const char* station, std::uint32_t nr, const char* band, const char* province, int points = 3) {
    const QsoRecord r = testing::MakeQso({.Band = band, .Province = province, .Points = points},
                                         FreshSlot(static_cast<int>(nr)));
    MergeStationQso(logger_.station, StationQso{station, nr, 1, r});
  }
  // Column of a province code on its band's row.
  static int CodeCol(char code) {
    const std::string codes = "BCDFGJKLMOPRSUWZ";
    return 6 + 3 * static_cast<int>(codes.find(code));
  }
  std::string Band(int band) const { return RowIn(kLowerArea, band + 1); }
  std::uint8_t CodeAttr(int band, char code) const { return AttrIn(kLowerArea, CodeCol(code), band + 1); }
};

constexpr int k80 = 2, k40 = 3, k20 = 4;
constexpr std::uint8_t kWorkedOnGrey = 0x72, kNeededOnGrey = 0x7B, kWorkedMarked = 0x02;

TEST_F(MultiplierTableTest, WithASharedLogTheOtherPositionsProvincesAreWorkedToo) {
  logger_.station.own = "A";
  Log("SP9ABC", "20 ", "CW ", "K");
  Log("SP9ABD", "40 ", "CW ", "M");
  Other("B", 1, "20 ", "K");     // worked here as well: one multiplier
  Other("B", 2, "20 ", "R");
  Other("C", 1, "40 ", "B");
  Other("C", 2, "80 ", "D", 0);  // a duplicate at C: no multiplier
  MultiplierTable(logger_);
  EXPECT_EQ(RowIn(kLowerArea, 1), "                MULTIPLIERS WKD/REMAINING");
  EXPECT_EQ(Band(k20), "20   B  C  D  F  G  J  K  L  M  O  P  R  S  U  W  Z  <2/14>");
  EXPECT_EQ(Band(k40), "40   B  C  D  F  G  J  K  L  M  O  P  R  S  U  W  Z  <2/14>");
  EXPECT_EQ(Band(k80), "80   B  C  D  F  G  J  K  L  M  O  P  R  S  U  W  Z  <0/16>");
  EXPECT_EQ(CodeAttr(k20, 'R'), kWorkedMarked);
  EXPECT_EQ(CodeAttr(k40, 'B'), kWorkedOnGrey);
  EXPECT_EQ(CodeAttr(k40, 'R'), kNeededOnGrey);
  EXPECT_EQ(CodeAttr(k80, 'D'), kNeededOnGrey);
}

}  // namespace
}  // namespace zelmor
