#include "logger/screens/print_log_dialog.h"

#include <gtest/gtest.h>

#include "tests/logger/outputs/running_outputs_fixture.h"

namespace zelmor::testing {
namespace {

class PrintLogDialogTest : public RunningOutputsTest {
 protected:
  // Window (x, y) of the dialog, in absolute screen cells.
  std::string WindowText(int x, int y, int len) const { return console_.screen().TextAt(15 + x, 7 + y, len); }
  std::uint8_t WindowAttr(int x, int y) const { return console_.screen().AttrAt(15 + x, 7 + y); }
};

TEST_F(PrintLogDialogTest, AsksUntilPowerAndPageLengthAreGood) {
  console_.Type("IC-7300\r0\rabc\r-5\r100\rDIPOLE 3 EL\rDL1ABC DL2XY\rDARC\r25\r71\r286\rxx\r30\r");
  PrintLogDialog(logger_);
  const PrintLogData& p = logger_.printLog;
  EXPECT_EQ(p.RigText, "IC-7300");
  EXPECT_EQ(p.PowerWatts, 100);
  EXPECT_EQ(p.AntennaText, "DIPOLE 3 EL");
  EXPECT_EQ(p.OperatorsText, "DL1ABC DL2XY");
  EXPECT_EQ(p.ClubText, "DARC");
  EXPECT_EQ(p.LinesPerPage, 30);
  EXPECT_EQ(console_.PendingKeys(), 0u);
  EXPECT_TRUE(logger_.popups.open.empty());
}

TEST_F(PrintLogDialogTest, TextsAreCutAt35AndBigPagesAccepted) {
  console_.Type("R\r9999\r\r\r" + std::string(36, 'C') + "\r70\r");
  PrintLogDialog(logger_);
  EXPECT_EQ(logger_.printLog.PowerWatts, 9999);
  EXPECT_EQ(logger_.printLog.AntennaText, "");
  EXPECT_EQ(logger_.printLog.ClubText, std::string(35, 'C'));
  EXPECT_EQ(logger_.printLog.LinesPerPage, 70);
}

// Each answer stops where its row's room ends: before "POWER :" on the rig's
// row, at the frame on the others; what was taken is kept whole.
TEST_F(PrintLogDialogTest, AnAnswerTakesNoMoreThanItsRowHasRoomFor) {
  const std::string typed(40, 'X');
  console_.Type(typed + "\r100\r" + typed + "\r" + typed + "\r" + typed + "\r");  // the page length is asked next
  EXPECT_THROW(PrintLogDialog(logger_), ScriptEnded);
  const PrintLogData& p = logger_.printLog;
  const struct {
    const char* what;
    const std::string& answer;
    int x, y, room;
    std::string after;  // what the row holds right after the answer
  } rows[] = {
      {"rig", p.RigText, 15, 3, 15, " POWER : 100   W"},
      {"antenna", p.AntennaText, 15, 4, 35, ""},
      {"operators", p.OperatorsText, 19, 5, 31, ""},
      {"club", p.ClubText, 12, 6, 35, ""},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.answer, std::string(r.room, 'X')) << r.what;
    EXPECT_EQ(WindowText(r.x, r.y, r.room), std::string(r.room, 'X')) << r.what;
    EXPECT_EQ(WindowText(r.x + r.room, r.y, static_cast<int>(r.after.size())), r.after) << r.what;
    EXPECT_LE(r.x + r.room - 1, 49) << r.what;  // inside the frame
  }
  EXPECT_EQ(WindowText(1, 6, 10), "    CLUB :");  // no answer wrapped onto it
  EXPECT_EQ(WindowText(1, 7, 49), std::string(49, ' '));
}

TEST_F(PrintLogDialogTest, ShowsItsFieldsAndBlanksARefusedPower) {
  console_.Type("IC-7300\r1234\r");  // the antenna is asked next
  EXPECT_THROW(PrintLogDialog(logger_), ScriptEnded);
  EXPECT_NE(console_.screen().RowText(7).find(" C O N T E S T  L O G  P R I N T "), std::string::npos);
  EXPECT_EQ(WindowText(5, 2, 15), "RIG DESCRIPTION");
  EXPECT_EQ(WindowText(5, 3, 25), "TX/RX :   IC-7300        ");
  EXPECT_EQ(WindowText(31, 3, 15), "POWER : 1234  W");
  EXPECT_EQ(WindowText(5, 4, 7), "A N T :");
  EXPECT_EQ(WindowText(5, 5, 13), "OPERATOR(s) :");
  EXPECT_EQ(WindowText(5, 6, 6), "CLUB :");
  EXPECT_EQ(WindowText(1, 10, 46), " This is to certify that in the contest I have");
  EXPECT_EQ(WindowText(1, 11, 46), " have operated my station in accordance to the");
  EXPECT_EQ(WindowText(1, 13, 24), " ham-spirit principle`s.");
  EXPECT_EQ(WindowAttr(2, 10) & 0x0F, 1);  // the declaration in blue
  EXPECT_EQ(WindowAttr(15, 3) & 0x0F, 15);  // the answers in white
}

TEST_F(PrintLogDialogTest, ARefusedAnswerIsBlankedBeforeItIsAskedAgain) {
  console_.Type("R\rabcd\r");
  EXPECT_THROW(PrintLogDialog(logger_), ScriptEnded);
  EXPECT_EQ(WindowText(31, 3, 15), "POWER :       W");
}

// Enter on an empty or refused POWER says what the field wants, on the
// row under the texts; a good answer takes the hint away.
TEST_F(PrintLogDialogTest, ARefusedPowerGetsAHintThatGoesWithAGoodAnswer) {
  const std::string hint = "POWER : type the watts, 1 to 65535";
  const struct {
    const char* typed;
    std::string shown;
  } cases[] = {
      {"R\r", std::string(hint.size(), ' ')},
      {"R\r\r", hint},
      {"R\r0\r", hint},
      {"R\r\r100\r", std::string(hint.size(), ' ')},
  };
  for (const auto& c : cases) {
    console_.Type(c.typed);
    EXPECT_THROW(PrintLogDialog(logger_), ScriptEnded);
    EXPECT_EQ(WindowText(5, 7, static_cast<int>(hint.size())), c.shown) << c.typed;
    if (c.shown == hint) EXPECT_EQ(WindowAttr(5, 7) & 0x0F, 14) << "in yellow";
    ResetPopups(logger_.popups);
    console_.screen().SetWindow(1, 1, kScreenCols, kScreenRows);
  }
}

TEST_F(PrintLogDialogTest, PageLengthPromptIsBlankedAfterARefusal) {
  console_.Type("R\r100\rA\rO\rC\r286\r");
  EXPECT_THROW(PrintLogDialog(logger_), ScriptEnded);
  EXPECT_EQ(WindowText(5, 15, 38), "Lines / page   :       (range 30 - 70)");
}

}  // namespace
}  // namespace zelmor::testing
