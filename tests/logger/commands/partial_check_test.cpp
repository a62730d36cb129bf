/*
 * Tests the partial check, which fills a panel of four columns by seven rows with the calls that
 * contain the typed text. PartialCheckTest turns ScpOn off, so only logged QSOs are searched.
 * PartialSourcesPanelTest turns it on, adds known calls through BuildKnownCalls and checks each
 * cell's text and foreground colour. Every test logs QSOs or sets known calls first, then calls
 * PartialCheck and reads the panel back from the console through the fixture's helpers.
 */
#include "logger/commands/partial_check.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/panel_fixture.h"

namespace zelmor {
namespace {

// The list of the log alone, as with the SCP switch off.
class PartialCheckTest : public PanelTest {
 protected:
  // Set in the constructor, so it holds before any test body logs a QSO or calls PartialCheck.
  PartialCheckTest() { logger_.contest.ScpOn = false; }
  std::string Panel(int col, int row, int len) const { return TextIn(kCheckPanel, col, row, len); }
  std::string PanelRow(int row) const { return RowIn(kCheckPanel, row); }
  // The call shown in list column c (1..4), line r (1..7).
  std::string Listed(int c, int r) const {
    // List column c starts at panel column 3 + 14*(c-1), that is 3, 17, 31 and 45, and its 14
    // characters are trimmed of trailing blanks. For an all-blank cell find_last_not_of gives
    // npos, and npos + 1 wraps to 0, so the whole text is erased and the result is empty.
    std::string text = Panel(3 + 14 * (c - 1), r, 14);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
};

TEST_F(PartialCheckTest, ShowsTheFirst28MatchesInFourColumnsOfSeven) {
  // 40 calls with SP5 among others that do not match.
  for (int i = 1; i <= 40; ++i) {
    Log("SP5A" + std::to_string(i), "20 ", "CW ", "K");
    // Every third pass also logs an SP6B call, 13 in all; none contains SP5, so none may take a
    // cell.
    if (i % 3 == 0) Log("SP6B" + std::to_string(i), "20 ", "CW ", "K");
  }
  PartialCheck(logger_, "SP5");

  // Cells fill down a column first: cell (2,3) is match (2-1)*7+3 = 10, so it must hold SP5A10.
  for (int c = 1; c <= 4; ++c)
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(Listed(c, r), "SP5A" + std::to_string((c - 1) * 7 + r)) << c << "," << r;
  // Nothing beyond the fourth column; the 29th match is not shown.
  EXPECT_EQ(Panel(59, 1, 3), "   ");
  // Match 29 is looked for across each whole row, not only inside the four cells.
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(PanelRow(row).find("SP5A29"), std::string::npos);
  // Every one of the 61 columns on all 7 rows keeps the same attribute; with ScpOn off no match
  // gets a colour of its own.
  for (int row = 1; row <= 7; ++row)
    for (int col = 1; col <= 61; ++col) ASSERT_EQ(AttrIn(kCheckPanel, col, row), Attr(kBlue, kWhite)) << col;
}

TEST_F(PartialCheckTest, ListsMatchesAnywhereInTheCallInLogOrder) {
  // 9A1AB and SQ2XYZ do not contain the run 9AB; the other four contain it at different places and
  // must stay in log order.
  for (const char* call : {"SP9ABC", "DL9AB", "SQ2XYZ", "SP9ABD/P", "9A1AB", "SO9AB"}) Log(call, "20 ", "CW ", "K");
  PartialCheck(logger_, "9AB");

  // Each row starts with two blanks because the first list column begins at panel column 3.
  EXPECT_EQ(PanelRow(1), "  SP9ABC");
  EXPECT_EQ(PanelRow(2), "  DL9AB");
  EXPECT_EQ(PanelRow(3), "  SP9ABD/P");
  EXPECT_EQ(PanelRow(4), "  SO9AB");
  EXPECT_EQ(PanelRow(5), "");
}

TEST_F(PartialCheckTest, NeverListsTheRecordBeingEdited) {
  for (const char* call : {"SP5AA", "SP5BB", "SP5CC", "SP5DD"}) Log(call, "20 ", "CW ", "K");
  // SP5BB, the second QSO, is the record being edited; it must drop out while the others keep
  // their log order.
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
  // Both the entry line's call and the filled free slots contain SP, yet only the one logged QSO
  // is listed.
  PartialCheck(logger_, "SP");

  EXPECT_EQ(PanelRow(1), "  SP5AA");
  EXPECT_EQ(PanelRow(2), "");
}

TEST_F(PartialCheckTest, ClearsTheOldListAndPutsTheCursorBack) {
  Log("SP5AA", "20 ", "CW ", "K");
  // The panel is scribbled on and the window, colour and cursor are moved elsewhere, so the check
  // must blank every row and also restore all three.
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

// The check panel's cells, characters and attributes.
std::vector<std::uint8_t> PanelCells(const ScriptedConsole& console) {
  // Character then attribute for each cell, row by row over the panel rectangle, so that two draws
  // can be compared byte for byte.
  std::vector<std::uint8_t> cells;
  for (int row = kCheckPanel.y1; row <= kCheckPanel.y2; ++row)
    for (int col = kCheckPanel.x1; col <= kCheckPanel.x2; ++col) {
      cells.push_back(console.screen().CharAt(col, row));
      cells.push_back(console.screen().AttrAt(col, row));
    }
  return cells;
}

TEST_F(PartialCheckTest, OffTheOtherSourcesChangeNothing) {
  for (const char* call : {"SP9ABC", "SP9ABD", "SQ9ABE"}) Log(call, "20 ", "CW ", "K");
  for (const char* text : {"SP", "9AB", "SP9ABX", "SQ9"}) {
    // An empty known list first gives the panel as the log alone draws it.
    BuildKnownCalls(logger_.partials, {}, logger_.table);
    PartialCheck(logger_, text);
    const std::vector<std::uint8_t> logAlone = PanelCells(console_);
    BuildKnownCalls(logger_.partials, {"SP9ABA", "SP9ABX", "SQ9ABC", "SP9ABC"}, logger_.table);
    // Scribbling between the two draws keeps a stale panel from passing the comparison.
    Scribble(kCheckPanel);
    PartialCheck(logger_, text);
    EXPECT_EQ(PanelCells(console_), logAlone) << text;
  }
}

class PartialSourcesPanelTest : public PartialCheckTest {
 protected:
  PartialSourcesPanelTest() { logger_.contest.ScpOn = true; }
  void Known(std::vector<std::string> calls) { BuildKnownCalls(logger_.partials, std::move(calls), logger_.table); }
  // Text and colour of list cell (c, r), c 1..4, r 1..7.
  std::pair<std::string, int> At(int c, int r) const {
    // Only the foreground nibble of the cell's first column is returned; the background is checked
    // separately.
    return {Listed(c, r), AttrIn(kCheckPanel, 3 + 14 * (c - 1), r) & 0x0F};
  }
};

constexpr int kLightCyan = 11, kYellow = 14;

TEST_F(PartialSourcesPanelTest, TheLogThenTheKnownCallsThenTheNearMissesEachInItsColour) {
  // SP9ABX is both logged and known; it is listed once, in white, as a log entry.
  Log("SP9ABX", "20 ", "CW ", "K");
  Known({"SQ9AB", "SP9ABA", "SP9AC", "SP9ABX"});
  PartialCheck(logger_, "SP9AB");

  EXPECT_EQ(At(1, 1), std::make_pair(std::string("SP9ABX"), kWhite));
  EXPECT_EQ(At(1, 2), std::make_pair(std::string("SP9ABA"), kLightCyan));
  // SP9AC and SQ9AB do not contain SP9AB; they follow the known matches as yellow near misses.
  EXPECT_EQ(At(1, 3), std::make_pair(std::string("SP9AC"), kYellow));
  EXPECT_EQ(At(1, 4), std::make_pair(std::string("SQ9AB"), kYellow));
  EXPECT_EQ(PanelRow(5), "");
  for (int row = 1; row <= 7; ++row)
    for (int col = 1; col <= 61; ++col) ASSERT_EQ(AttrIn(kCheckPanel, col, row) >> 4, kBlue) << col << "," << row;
}

TEST_F(PartialSourcesPanelTest, MoreMatchesThanCellsShowTheirCountInTheLastCell) {
  std::vector<std::string> known;
  // Known calls SP5A10 to SP5A49 give 40 matches for 28 cells.
  for (int i = 0; i < 40; ++i) known.push_back("SP5A" + std::to_string(10 + i));
  Known(known);
  PartialCheck(logger_, "SP5");

  for (int c = 1; c <= 4; ++c)
    for (int r = 1; r <= 7; ++r) {
      // Cell n shows SP5A(9+n), so cell 27 is SP5A36; the 28th cell is given to the count instead.
      const int cell = (c - 1) * 7 + r;
      if (cell == 28) continue;
      EXPECT_EQ(At(c, r), std::make_pair("SP5A" + std::to_string(9 + cell), kLightCyan)) << cell;
    }
  // 40 matches minus the 27 shown leaves 13, written as +13 in white.
  EXPECT_EQ(At(4, 7), std::make_pair(std::string("+13"), kWhite));
  // Columns 45 to 61 run to the panel's right edge, so only blanks follow the count.
  EXPECT_EQ(Panel(45, 7, 17), "+13              ");
}

TEST_F(PartialSourcesPanelTest, TheListStartsWithAnEmptyLogOnceCallsAreKnown) {
  // With no log and no known calls there is nothing to search.
  EXPECT_FALSE(PartialCheckWanted(logger_, 2));  // nothing to look in yet
  Known({"SP9ABC"});
  // In the same state, with calls known and the log still empty, 1 is answered false and 2 true.
  EXPECT_FALSE(PartialCheckWanted(logger_, 1));
  EXPECT_TRUE(PartialCheckWanted(logger_, 2));
  // With ScpOn off the known calls no longer count, until a QSO is logged.
  logger_.contest.ScpOn = false;
  EXPECT_FALSE(PartialCheckWanted(logger_, 2));
  Log("SP5AA", "20 ", "CW ", "K");
  EXPECT_TRUE(PartialCheckWanted(logger_, 2));
}

}  // namespace
}  // namespace zelmor
