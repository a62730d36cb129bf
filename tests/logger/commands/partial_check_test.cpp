#include "logger/commands/partial_check.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/panel_fixture.h"

namespace zelmor {
namespace {

class PartialCheckTest : public PanelTest {
 protected:
  std::string Panel(int col, int row, int len) const { return TextIn(kCheckPanel, col, row, len); }
  std::string PanelRow(int row) const { return RowIn(kCheckPanel, row); }
  // The call shown in list column c (1..4), line r (1..7).
  std::string Listed(int c, int r) const {
    std::string text = Panel(3 + 14 * (c - 1), r, 14);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
};

TEST_F(PartialCheckTest, ShowsTheFirst28MatchesInFourColumnsOfSeven) {
  // 40 calls with SP5 among others that do not match.
  for (int i = 1; i <= 40; ++i) {
    Log("SP5A" + std::to_string(i), "20 ", "CW ", "K");
    if (i % 3 == 0) Log("SP6B" + std::to_string(i), "20 ", "CW ", "K");
  }
  PartialCheck(logger_, "SP5");

  for (int c = 1; c <= 4; ++c)
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(Listed(c, r), "SP5A" + std::to_string((c - 1) * 7 + r)) << c << "," << r;
  // Nothing beyond the fourth column; the 29th match is not shown.
  EXPECT_EQ(Panel(59, 1, 3), "   ");
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(PanelRow(row).find("SP5A29"), std::string::npos);
  for (int row = 1; row <= 7; ++row)
    for (int col = 1; col <= 61; ++col) ASSERT_EQ(AttrIn(kCheckPanel, col, row), Attr(kBlue, kWhite)) << col;
}

TEST_F(PartialCheckTest, ListsMatchesAnywhereInTheCallInLogOrder) {
  for (const char* call : {"SP9ABC", "DL9AB", "SQ2XYZ", "SP9ABD/P", "9A1AB", "SO9AB"}) Log(call, "20 ", "CW ", "K");
  PartialCheck(logger_, "9AB");

  EXPECT_EQ(PanelRow(1), "  SP9ABC");
  EXPECT_EQ(PanelRow(2), "  DL9AB");
  EXPECT_EQ(PanelRow(3), "  SP9ABD/P");
  EXPECT_EQ(PanelRow(4), "  SO9AB");
  EXPECT_EQ(PanelRow(5), "");
}

TEST_F(PartialCheckTest, NeverListsTheRecordBeingEdited) {
  for (const char* call : {"SP5AA", "SP5BB", "SP5CC", "SP5DD"}) Log(call, "20 ", "CW ", "K");
  EditRecord(2, 2);
  PartialCheck(logger_, "SP5");

  EXPECT_EQ(PanelRow(1), "  SP5AA");
  EXPECT_EQ(PanelRow(2), "  SP5CC");
  EXPECT_EQ(PanelRow(3), "  SP5DD");
  EXPECT_EQ(PanelRow(4), "");
}

TEST_F(PartialCheckTest, TheNewEntryAndFreeSlotsAreNotLogged) {
  Log("SP5AA", "20 ", "CW ", "K");
  logger_.Current().Call = "SP5";  // what is being typed
  for (int k = 3; k <= 6; ++k) logger_.table.Slot(k).Call = "SP";  // FIXSP fills free slots
  PartialCheck(logger_, "SP");

  EXPECT_EQ(PanelRow(1), "  SP5AA");
  EXPECT_EQ(PanelRow(2), "");
}

TEST_F(PartialCheckTest, ClearsTheOldListAndPutsTheCursorBack) {
  Log("SP5AA", "20 ", "CW ", "K");
  Scribble(kCheckPanel);
  screen().SetWindow(kQsoWindow);
  screen().SetTextAttr(Attr(kGreen, kWhite));
  screen().GotoXY(17, 3);

  PartialCheck(logger_, "XYZ");

  for (int row = 1; row <= 7; ++row) EXPECT_EQ(PanelRow(row), "") << row;
  EXPECT_EQ(screen().Window(), kQsoWindow);
  EXPECT_EQ(screen().WhereX(), 17);
  EXPECT_EQ(screen().WhereY(), 3);
  EXPECT_EQ(screen().TextAttr(), Attr(kGreen, kWhite));
}

}  // namespace
}  // namespace zelmor
