#include "logger/screens/check_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/console/key_codes.h"
#include "lib/ui/popup.h"
#include "logger/screens/banner.h"
#include "logger/core/call_key.h"
#include "tests/support/panel_fixture.h"

namespace zelmor {
namespace {

constexpr std::uint8_t kPanel = Attr(kBlue, kWhite);
constexpr std::uint8_t kPanelRed = Attr(kBlue, kLightRed);
constexpr int kCwCell = 5, kSsbCell = 31;

class CheckPanelTest : public PanelTest {
 protected:
  std::string Panel(int col, int row, int len) const { return TextIn(kCheckPanel, col, row, len); }
  std::string PanelRow(int row) const { return RowIn(kCheckPanel, row); }
  std::uint8_t PanelAttr(int col, int row) const { return AttrIn(kCheckPanel, col, row); }
  void ExpectAttrRun(int col, int row, int len, std::uint8_t attr) const {
    for (int i = 0; i < len; ++i) EXPECT_EQ(PanelAttr(col + i, row), attr) << "col " << col + i << " row " << row;
  }

  // The entry line holds a new QSO with this call, as the entry loop has it
  // when it runs the check.
  bool Check(std::string_view call, std::string_view band, std::string_view mode) {
    logger_.Current().Call = call;
    return CheckDuplicate(logger_, call, band, mode, [this] { ++aborts_; });
  }
  int aborts_ = 0;
};

TEST_F(CheckPanelTest, TheStartUpCallOnlyDrawsHeadingAndBandLabels) {
  Scribble(kCheckPanel);
  logger_.Current().Call = "SP";
  EXPECT_FALSE(CheckDuplicate(logger_, "SP", "", ""));

  EXPECT_EQ(PanelRow(1), "              CW                               SSB");
  const char* labels[] = {"160", " 80", " 40", " 20", " 15", " 10"};
  for (int band = 1; band <= 6; ++band) EXPECT_EQ(PanelRow(band + 1), labels[band - 1]) << band;
  for (int row = 1; row <= 7; ++row) ExpectAttrRun(1, row, 61, kPanel);
  EXPECT_EQ(screen().Window(), kQsoWindow);
  EXPECT_EQ(screen().TextAttr(), Attr(kGreen, kWhite));
}

// The panel draws the plain list it is given and leaves the entry line alone.
TEST_F(CheckPanelTest, DrawsTheLinesItIsGiven) {
  Scribble(kCheckPanel);
  Scribble(kQsoWindow);
  WorkedBefore found;
  found.prefixWarning = true;
  found.lines.push_back({testing::MakeQso({.Time = "1012", .Band = "40 ", .Call = "SP9ABC"}, FreshSlot(1)), 3, kModeCw, false, {}});
  found.lines.push_back({testing::MakeQso({.Time = "1100", .Mode = "SSB", .Call = "SP9ABC", .Province = "M"}, FreshSlot(2)), 4, kModeSsb, true, {}});
  found.duplicate = true;
  DrawCheckPanel(screen(), found);

  EXPECT_EQ(Panel(25, 1, 14), "unvalid QSO...");
  EXPECT_EQ(Panel(kCwCell, 4, 22), "   1 1012 SP9ABC 599 K");
  EXPECT_EQ(Panel(kSsbCell, 5, 22), "   2 1100 SP9ABC 599 M");
  // After the warning the lines are on black, the duplicate in light red.
  ExpectAttrRun(kSsbCell, 5, 22, Attr(0, kLightRed));
  ExpectAttrRun(kCwCell, 4, 22, Attr(0, kWhite));
  EXPECT_EQ(TextIn(kQsoWindow, 14, 1, 6), "######");
  EXPECT_EQ(screen().Window(), kQsoWindow);
}

TEST_F(CheckPanelTest, TheSameCallOnAnotherBandIsShownButIsNoDuplicate) {
  Log("SP9ABC", "40 ", "CW ", "K", 3, "1012");
  logger_.EntryRow = 2;
  Scribble(kQsoWindow);

  EXPECT_FALSE(Check("SP9ABC", "20 ", "CW "));

  EXPECT_EQ(Panel(kCwCell, 4, 22), "   1 1012 SP9ABC 599 K");
  ExpectAttrRun(kCwCell, 4, 22, kPanel);
  EXPECT_EQ(PanelRow(5), " 20");  // nothing on the band being worked
  EXPECT_EQ(aborts_, 0);
  // The entry's call is left alone.
  EXPECT_EQ(TextIn(kQsoWindow, 14, 2, 6), "######");
  EXPECT_EQ(AttrIn(kQsoWindow, 14, 2), 0x47);
}

TEST_F(CheckPanelTest, APortableCallOnTheSameBandAndModeIsADuplicate) {
  Log("SP9ABC", "20 ", "CW ", "K", 3, "1012");
  logger_.EntryRow = 2;

  EXPECT_TRUE(Check("SP9ABC/P", "20 ", "CW "));

  EXPECT_EQ(Panel(kCwCell, 5, 22), "   1 1012 SP9ABC 599 K");
  ExpectAttrRun(kCwCell, 5, 22, kPanelRed);
  EXPECT_EQ(TextIn(kQsoWindow, 14, 2, 8), "SP9ABC/P");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(AttrIn(kQsoWindow, 14 + i, 2), Attr(kGreen, kLightRed)) << i;
  EXPECT_EQ(screen().TextAttr(), Attr(kGreen, kWhite));
  EXPECT_EQ(screen().Window(), kQsoWindow);
  EXPECT_EQ(aborts_, 1);
}

TEST_F(CheckPanelTest, SsbRecordsAreShownInTheSsbColumn) {
  Log("SP5XYZ", "80 ", "SSB", "R", 3, "0930");
  EXPECT_TRUE(Check("SP5XYZ", "80 ", "SSB"));
  EXPECT_EQ(Panel(kSsbCell, 3, 22), "   1 0930 SP5XYZ 59  R");
  ExpectAttrRun(kSsbCell, 3, 22, kPanelRed);
  EXPECT_EQ(Panel(kCwCell, 3, 22), std::string(22, ' '));
}

TEST_F(CheckPanelTest, ALaterMatchOnTheSameCellOverwritesAnEarlierOne) {
  Log("SP9ABC", "20 ", "CW ", "K", 3, "1000");
  Log("SP2XX", "20 ", "CW ", "F");
  Log("SP9ABC/P", "20 ", "CW ", "K", 0, "1100");
  EXPECT_TRUE(Check("SP9ABC", "20 ", "CW "));
  EXPECT_EQ(Panel(kCwCell, 5, 24), "   3 1100 SP9ABC/P 599 K");
  EXPECT_EQ(aborts_, 2);  // once for every earlier duplicate
}

struct CallCase {
  const char* logged;
  const char* typed;
  bool duplicate;
};

class CheckPanelCalls : public CheckPanelTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CheckPanelCalls, ComparesCallsWithoutTheirPortableParts) {
  Log(GetParam().logged, "15 ", "CW ", "G");
  EXPECT_EQ(Check(GetParam().typed, "15 ", "CW "), GetParam().duplicate);
  // A call with another key is not listed at all.
  EXPECT_EQ(PanelRow(6), GetParam().duplicate ? " 15    1 1200 " + std::string(GetParam().logged) + " 599 G" : " 15");
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckPanelCalls,
                         ::testing::Values(CallCase{"SP9ABC", "SP9ABC/P", true},
                                           CallCase{"SP9ABC/MM", "SP9ABC", true},
                                           CallCase{"SP/LA1ABC", "LA1ABC", false},
                                           CallCase{"SP/LA1ABC", "SPLA1ABC", true},
                                           CallCase{"SP9ABC", "SP9AB", false},
                                           CallCase{"SP9ABC", "SP9ABCD", false}));

TEST_F(CheckPanelTest, ACallWithoutPolishPrefixIsWarnedAboutButChecked) {
  Log("DL1ABC", "20 ", "SSB", "K");
  EXPECT_FALSE(Check("DL1ABC", "10 ", "SSB"));

  EXPECT_EQ(Panel(25, 1, 14), "unvalid QSO...");
  for (int i = 0; i < 14; ++i) EXPECT_EQ(PanelAttr(25 + i, 1), 141) << i;
  EXPECT_EQ(PanelAttr(24, 1), kPanel);
  EXPECT_EQ(Panel(kSsbCell, 5, 22), "   1 1200 DL1ABC 59  K");
  // After the warning only the text colour is white again: the line is on black.
  ExpectAttrRun(kSsbCell, 5, 22, Attr(0, kWhite));
  EXPECT_EQ(PanelAttr(kSsbCell - 1, 5), kPanel);
  EXPECT_EQ(screen().TextAttr(), Attr(kGreen, kWhite));
}

TEST_F(CheckPanelTest, ANonPolishDuplicateIsListedLightRedOnBlack) {
  Log("DL1ABC", "20 ", "CW ", "K");
  EXPECT_TRUE(Check("DL1ABC/P", "20 ", "CW "));
  EXPECT_EQ(Panel(kCwCell, 5, 22), "   1 1200 DL1ABC 599 K");
  ExpectAttrRun(kCwCell, 5, 22, Attr(0, kLightRed));
}

TEST_F(CheckPanelTest, APolishCallGetsNoWarning) {
  for (const char* call : {"SP1A", "SQ2B", "SN3C", "SO4D", "3Z5E", "SR6F", "HF7G"}) {
    Check(call, "20 ", "CW ");
    EXPECT_EQ(PanelRow(1), "              CW                               SSB") << call;
  }
  Check("S", "20 ", "CW ");
  EXPECT_EQ(Panel(25, 1, 14), "unvalid QSO...");
}

TEST_F(CheckPanelTest, AnEditedQsoIsADuplicateOnlyOfEarlierOnes) {
  for (int i = 1; i <= 10; ++i) Log("SP" + std::to_string(i) + "QQ", "20 ", "CW ", "K");

  // QSO 3 gets the call of QSO 7: the later QSO does not count.
  EditRecord(3, 3);
  EXPECT_FALSE(Check("SP7QQ", "20 ", "CW "));
  EXPECT_EQ(PanelRow(5), " 20");

  // QSO 7 gets the call of QSO 3: now it is a duplicate.
  logger_.table.Slot(3).Call = "SP3QQ";
  EditRecord(7, 5);
  EXPECT_TRUE(Check("SP3QQ", "20 ", "CW "));
  EXPECT_EQ(Panel(kCwCell, 5, 21), "   3 1200 SP3QQ 599 K");
  EXPECT_EQ(TextIn(kQsoWindow, 14, 5, 5), "SP3QQ");
  EXPECT_EQ(AttrIn(kQsoWindow, 14, 5), Attr(kGreen, kLightRed));
}

TEST_F(CheckPanelTest, TheRecordOnTheEntryLineIsNeverItsOwnDuplicate) {
  Log("SP9ABC", "20 ", "CW ", "K");
  EditRecord(1, 1);
  EXPECT_FALSE(Check("SP9ABC", "20 ", "CW "));
  EXPECT_EQ(PanelRow(5), " 20");
}

TEST_F(CheckPanelTest, WithoutAKeyerADuplicateStillMarksTheCall) {
  Log("SP9ABC", "20 ", "CW ", "K");
  logger_.Current().Call = "SP9ABC";
  EXPECT_TRUE(CheckDuplicate(logger_, "SP9ABC", "20 ", "CW "));
  EXPECT_EQ(AttrIn(kQsoWindow, 14, 1), Attr(kGreen, kLightRed));
}

// The check panel builds the keys of logged calls in place; they must be
// the keys DupeKey gives.
constexpr const char* kKeyCalls[] = {"",          "/",           "S/",         "SP9ABC",         "SP9ABC/P",
                                     "SP/LA1ABC", "SPLA1ABC",    "LA1ABC",     "SP9ABC/MM",      "/SP9ABC",
                                     "A/B/C/D/E", "SP9/ABC",     "LA/SP9ABC/P", "SP9ABCDEFGHIJK", "SP9ABCDEFGHIJ/",
                                     "SP/9/A/BCDEF/G", "//////////////", "ABCD/EFGH/IJ/K"};

TEST(DupeKeyOf, AgreesWithDupeKey) {
  for (const char* call : kKeyCalls) EXPECT_EQ(DupeKeyOf(PString<14>(call)).View(), DupeKey(call)) << call;
}

TEST(HasDupeKey, MatchesExactlyTheCallsDupeKeyMatches) {
  for (const char* logged : kKeyCalls)
    for (const char* typed : kKeyCalls)
      EXPECT_EQ(HasDupeKey(PString<14>(logged), DupeKey(typed)), DupeKey(logged) == DupeKey(typed))
          << logged << " / " << typed;
}

// --- needed bands -------------------------------------------------------

TEST_F(CheckPanelTest, MarksTheBandsWhereTheProvinceIsStillNeeded) {
  Log("SP8AAA", "80 ", "CW ", "K");
  Log("SP8AAB", "40 ", "CW ", "K");
  Log("SP8AAC", "20 ", "CW ", "K");
  Log("SP8AAD", "160", "CW ", "L");
  CheckDuplicate(logger_, "SP", "", "");
  screen().GotoXY(42, 4);

  ShowNeededBands(logger_, "K");

  for (int band = 1; band <= 6; ++band) {
    const bool needed = band == 1 || band == 5 || band == 6;
    EXPECT_EQ(Panel(4, band + 1, 1), needed ? "*" : " ") << band;
    EXPECT_EQ(PanelAttr(4, band + 1), kPanel) << band;
  }
  EXPECT_EQ(screen().Window(), kQsoWindow);
  EXPECT_EQ(screen().WhereX(), 42);
  EXPECT_EQ(screen().WhereY(), 4);
  EXPECT_EQ(screen().TextAttr(), Attr(kGreen, kWhite));
}

TEST_F(CheckPanelTest, NeededMarksAlreadyShownStay) {
  Log("SP8AAA", "80 ", "CW ", "K");
  Log("SP8AAB", "80 ", "CW ", "L");
  CheckDuplicate(logger_, "SP", "", "");

  ShowNeededBands(logger_, "M");  // needed everywhere
  ShowNeededBands(logger_, "K");  // not needed on 80 m

  for (int band = 1; band <= 6; ++band) EXPECT_EQ(Panel(4, band + 1, 1), "*") << band;
}

// --- partial call list --------------------------------------------------

class PartialListTest : public CheckPanelTest {
 protected:
  // Fourteen QSOs, eight of them with 9AB in the call.
  void LogMixed() {
    const char* calls[] = {"SP9ABC", "SP1XX", "SP9ABD", "SQ9ABE", "SP2YY", "SP9ABF", "SP9ABG", "SP3ZZ",
                           "SO9ABH", "SP4QQ", "SP9ABI", "SP5RR", "HF9ABJ", "SP6TT"};
    int i = 0;
    for (const char* call : calls) {
      const bool ssb = ++i % 2 == 0;
      Log(call, ssb ? "40 " : "20 ", ssb ? "SSB" : "CW ", i <= 2 ? "K" : "L");
    }
  }
};

TEST_F(PartialListTest, ListsSixMatchingQsosAndWaitsForAKey) {
  LogMixed();
  Scribble(kCheckPanel);
  EXPECT_THROW(ListPartialCalls(logger_, "9AB"), ScriptEnded);  // waiting at the first page

  EXPECT_EQ(PanelRow(1), "    1 1200 SP9ABC         20  CW  599 K    MULT");
  EXPECT_EQ(PanelRow(2), "    3 1200 SP9ABD         20  CW  599 L    MULT");
  EXPECT_EQ(PanelRow(3), "    4 1200 SQ9ABE         40  SSB 59  L    MULT");
  EXPECT_EQ(PanelRow(4), "    6 1200 SP9ABF         40  SSB 59  L");
  EXPECT_EQ(PanelRow(5), "    7 1200 SP9ABG         20  CW  599 L");
  EXPECT_EQ(PanelRow(6), "    9 1200 SO9ABH         20  CW  599 L");
  EXPECT_EQ(PanelRow(7), "");
  for (int row = 1; row <= 7; ++row) ExpectAttrRun(1, row, 61, kPanel);
}

TEST_F(PartialListTest, AKeyShowsTheNextPage) {
  LogMixed();
  console_.Type("x");
  ListPartialCalls(logger_, "9AB");

  EXPECT_EQ(PanelRow(1), "   11 1200 SP9ABI         20  CW  599 L");
  EXPECT_EQ(PanelRow(2), "   13 1200 HF9ABJ         20  CW  599 L");
  EXPECT_EQ(PanelRow(3), "");
  EXPECT_EQ(console_.PendingKeys(), 0u);
  EXPECT_EQ(screen().Window(), kQsoWindow);
  EXPECT_EQ(screen().TextAttr(), Attr(kGreen, kWhite));
}

TEST_F(PartialListTest, EscAtAPauseEndsTheList) {
  LogMixed();
  console_.Press(keys::kEsc);
  ListPartialCalls(logger_, "9AB");

  for (int row = 1; row <= 7; ++row) EXPECT_EQ(PanelRow(row), "") << row;
  EXPECT_EQ(screen().Window(), kQsoWindow);
}

TEST_F(PartialListTest, OnlyRecordsBeforeTheEntryLineAreListed) {
  LogMixed();
  EditRecord(4, 4);
  ListPartialCalls(logger_, "9AB");

  EXPECT_EQ(PanelRow(1), "    1 1200 SP9ABC         20  CW  599 K    MULT");
  EXPECT_EQ(PanelRow(2), "    3 1200 SP9ABD         20  CW  599 L    MULT");
  EXPECT_EQ(PanelRow(3), "");
}

// --- digit warning ------------------------------------------------------

TEST_F(CheckPanelTest, ACallWithoutADigitIsWarnedAboutWithALowTone) {
  ListPartialCalls(logger_, "");  // something under the warning
  CheckCallDigit(logger_, "SPABC");

  EXPECT_EQ(screen().TextAt(20, 22, 26), " call require a digit...  ");
  for (int col = 20; col <= 45; ++col) EXPECT_EQ(screen().AttrAt(col, 22), Attr(kMagenta, kWhite)) << col;
  EXPECT_EQ(screen().AttrAt(19, 22), kPanel);
  EXPECT_EQ(screen().AttrAt(46, 22), kPanel);
  EXPECT_EQ(console_.Tones(), (std::vector<ScriptedConsole::Tone>{{300, 500}}));
  EXPECT_EQ(screen().Window(), kQsoWindow);
  EXPECT_EQ(screen().TextAttr() >> 4, kGreen);
}

TEST_F(CheckPanelTest, ACallWithADigitPassesSilently) {
  Scribble({1, 22, 80, 22});
  for (const char* call : {"SP9ABC", "3ZABC", "SPABC0", "9"}) CheckCallDigit(logger_, call);
  EXPECT_EQ(screen().TextAt(20, 22, 26), std::string(26, '#'));
  EXPECT_TRUE(console_.Tones().empty());
}

// --- recount after an edit ----------------------------------------------

class RecountTest : public CheckPanelTest {
 protected:
  void SetUp() override {
    Log("SP8AAA", "80 ", "CW ", "K");
    Log("SP8AAB", "80 ", "CW ", "K");
    Log("SP8AAC", "40 ", "SSB", "K");
    Log("SP8AAD", "40 ", "CW ", "L");
    screen().SetWindow(kQsoWindow);  // where the entry loop commits
  }
};

TEST_F(RecountTest, TheMultiplierRuleCountsEachProvincePerBand) {
  // K on 80, K on 80 again, K on 40: new, not new, new.
  EXPECT_EQ(logger_.table.Slot(1).MultMark.View(), "K");
  EXPECT_EQ(logger_.table.Slot(2).MultMark.View(), "");
  EXPECT_EQ(logger_.table.Slot(3).MultMark.View(), "K");
}

TEST_F(RecountTest, AnEditedProvinceBecomesANewMultiplier) {
  EditRecord(2, 2);
  logger_.table.Slot(2).Province = "M";
  Scribble({1, 19, 80, 23});
  Scribble(kQsoWindow, ' ', Attr(kGreen, kWhite));
  screen().SetWindow(kQsoWindow);
  RecountTotals(logger_, 2);

  EXPECT_EQ(logger_.table.Slot(2).MultMark.View(), "M");
  EXPECT_EQ(TextIn(kQsoWindow, 56, 2, 1), "M");
  EXPECT_EQ(logger_.worked.WorkedCount[2], 2);
  EXPECT_EQ(logger_.worked.WorkedCount[3], 2);
  EXPECT_EQ(logger_.worked.slots[2][1], "M");
  EXPECT_EQ(logger_.table.QsoPerBand[2], 2);
  EXPECT_EQ(logger_.table.QsoPerBand[3], 2);
  EXPECT_EQ(logger_.table.PointsPerBand[2], 6);
  EXPECT_TRUE(logger_.popups.open.empty());
  EXPECT_EQ(screen().Window(), kQsoWindow);
  // The banner's area is as it was before.
  EXPECT_EQ(screen().TextAt(21, 20, 23), std::string(23, '#'));
  EXPECT_EQ(screen().TextAt(21, 22, 23), std::string(23, '#'));
}

TEST_F(RecountTest, AnEditedQsoThatIsNoLongerNewLosesItsMark) {
  EditRecord(3, 3);
  logger_.table.Slot(3).Band = "80 ";
  Scribble(kQsoWindow, 'x', Attr(kGreen, kWhite));
  screen().SetWindow(kQsoWindow);
  RecountTotals(logger_, 3);

  EXPECT_EQ(logger_.table.Slot(3).MultMark.View(), "");
  EXPECT_EQ(TextIn(kQsoWindow, 55, 3, 3), "x x");
  EXPECT_EQ(logger_.worked.WorkedCount[2], 1);
  EXPECT_EQ(logger_.worked.WorkedCount[3], 1);
  EXPECT_EQ(logger_.table.QsoPerBand[2], 3);
  EXPECT_EQ(logger_.table.QsoPerBand[3], 1);
  // The counts per mode are not recounted.
  EXPECT_EQ(logger_.table.QsoPerMode[1], 1);
  EXPECT_EQ(logger_.table.QsoPerMode[2], 3);
}

// The edited QSO is judged by the QSOs before it, not by the flag the entry
// line left: a duplicate loses its points and its multiplier, a QSO that is
// no longer one gets them back.
TEST_F(RecountTest, TheEditedQsoIsJudgedByTheQsosBeforeIt) {
  EditRecord(4, 4);
  logger_.table.Slot(4).Call = "SP8AAC/P";
  logger_.table.Slot(4).Mode = "SSB";
  logger_.flags.CurrentIsDupe = false;
  RecountTotals(logger_, 4);
  EXPECT_EQ(logger_.table.Slot(4).Points, 0);
  EXPECT_EQ(logger_.table.Slot(4).MultMark.View(), "");
  EXPECT_EQ(logger_.table.PointsPerBand[3], 3);
  EXPECT_EQ(logger_.worked.WorkedCount[3], 1);

  logger_.table.Slot(4).Call = "SP8AAD";
  logger_.flags.CurrentIsDupe = true;
  RecountTotals(logger_, 4);
  EXPECT_EQ(logger_.table.Slot(4).Points, 3);
  EXPECT_EQ(logger_.table.Slot(4).MultMark.View(), "L");
  EXPECT_EQ(logger_.table.PointsPerBand[3], 6);
  EXPECT_EQ(logger_.worked.WorkedCount[3], 2);
}

TEST_F(RecountTest, OtherRecordsKeepTheirStoredMarksWhenNew) {
  // QSO 2 was not new while QSO 1 held K on 80; once QSO 1 changes, QSO 2
  // is new again in the registry, but only the edited record's mark is
  // rewritten.
  EditRecord(1, 1);
  logger_.table.Slot(1).Province = "B";
  RecountTotals(logger_, 1);

  EXPECT_EQ(logger_.table.Slot(1).MultMark.View(), "B");
  EXPECT_EQ(logger_.table.Slot(2).MultMark.View(), "");
  EXPECT_EQ(logger_.worked.WorkedCount[2], 2);
}

// --- banner ---------------------------------------------------------------

TEST_F(CheckPanelTest, TheLogCheckBannerSpansColumns21To43) {
  Scribble({1, 19, 80, 23});
  screen().SetWindow(kQsoWindow);
  screen().SetTextAttr(Attr(kGreen, kWhite));
  ShowBanner(logger_, 32, 20, "QRX - log check..", 11);

  EXPECT_EQ(screen().CharAt(21, 20), 201);
  EXPECT_EQ(screen().CharAt(43, 20), 187);
  EXPECT_EQ(screen().CharAt(21, 22), 200);
  EXPECT_EQ(screen().CharAt(43, 22), 188);
  EXPECT_EQ(screen().AttrAt(21, 20), 78);
  EXPECT_EQ(screen().AttrAt(43, 21), 78);
  EXPECT_EQ(screen().CharAt(20, 21), '#');
  EXPECT_EQ(screen().CharAt(44, 21), '#');
  EXPECT_EQ(screen().TextAt(22, 21, 21), "  QRX - log check..  ");
  for (int col = 22; col <= 42; ++col) EXPECT_EQ(screen().AttrAt(col, 21), 11) << col;
  EXPECT_EQ(screen().Window(), (Rect{22, 21, 42, 21}));
  EXPECT_EQ(screen().TextAttr(), Attr(kGreen, kWhite)) << "the caller's colours are back";

  ClosePopup(screen(), logger_.popups);
  EXPECT_EQ(screen().TextAt(21, 21, 23), std::string(23, '#'));
}

struct BannerCase {
  std::string text;
  int left, right;
};

class BannerWidth : public PanelTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerWidth, IsHalfTheTextRoundedUpPlusTwoEachSide) {
  ShowBanner(logger_, 40, 5, GetParam().text, 139);
  EXPECT_EQ(screen().CharAt(GetParam().left, 5), 201);
  EXPECT_EQ(screen().CharAt(GetParam().right, 5), 187);
  EXPECT_EQ(screen().TextAt(GetParam().left + 3, 6, 3), GetParam().text.substr(0, 3));
}

INSTANTIATE_TEST_SUITE_P(Cases, BannerWidth,
                         ::testing::Values(BannerCase{"CW = KEYBOARD", 31, 49},       // 13: w = 7 + 2
                                           BannerCase{"ABCD", 36, 44},                // 4: w = 2 + 2
                                           BannerCase{std::string(90, 'Z'), 1, 79}));

}  // namespace
}  // namespace zelmor
