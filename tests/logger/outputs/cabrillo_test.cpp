#include "logger/outputs/cabrillo.h"

#include <gtest/gtest.h>

#include "logger/outputs/printed_log.h"
#include "tests/logger/outputs/outputs_fixture.h"

namespace zelmor::testing {
namespace {

class CabrilloTest : public OutputsTest {
 protected:
  // As PRINTLOG leaves things: the printed log has marked the used bands.
  std::string Text() {
    ComputeBandUsed(logger_);
    return CabrilloText(logger_);
  }
};

TEST(CabrilloFields, FormatEachStoredText) {
  EXPECT_EQ(CabrilloFreq("160"), " 1800");
  EXPECT_EQ(CabrilloFreq("80 "), " 3500");
  EXPECT_EQ(CabrilloFreq("40 "), " 7000");
  EXPECT_EQ(CabrilloFreq("20 "), "14000");
  EXPECT_EQ(CabrilloFreq("15 "), "21000");
  EXPECT_EQ(CabrilloFreq("10 "), "28000");
  EXPECT_EQ(CabrilloMode("SSB"), "PH");
  EXPECT_EQ(CabrilloMode("CW "), "CW");
  EXPECT_EQ(CabrilloDate("161226"), "2026-12-16");
  EXPECT_EQ(CabrilloCall("SP9 XYZ"), "SP9XYZ       ");
  EXPECT_EQ(CabrilloExch("   7"), "     7");
  EXPECT_EQ(CabrilloExch("K"), "     K");
}

// A QSO of 1999 stays in 1999: the same century rule as the ADIF file.
TEST(CabrilloFields, DateOfYear99IsIn1999) {
  EXPECT_EQ(CabrilloDate("050399"), "1999-03-05");
  EXPECT_EQ(CabrilloDate("050390"), "2090-03-05");
}

TEST_F(CabrilloTest, EmptyLogIsTheHeaderAndTheEnd) {
  EXPECT_EQ(Text(),
            "START-OF-LOG: 2.0\r\n"
            "CALLSIGN: DL1ABC\r\n"
            "CATEGORY: SOSB 20M  CW\r\n"
            "CLAIMED-SCORE: 0\r\n"
            "CLUB: DARC\r\n"
            "CONTEST: ZELMORContest\r\n"
            "NAME: HANS MEIER\r\n"
            "ADDRESS: BERLIN\r\n"
            "ADDRESS: \r\n"
            "OPERATORS: DL1ABC\r\n"
            "SOAPBOX: RIG:IC-7300\r\n"
            "SOAPBOX: PWR:100\r\n"
            "SOAPBOX: ANT:DIPOLE\r\n"
            "SOAPBOX: SW:ZELMOR-LOG(WW) ver 4.00b\r\n"
            "END-OF-LOG:\r\n");
}

TEST_F(CabrilloTest, QsoLinesHoldTheirColumns) {
  QsoFields first;
  first.Band = "160";
  Add(first);
  AddMany(5);
  QsoFields seventh;
  seventh.Date = "050399";
  seventh.Time = "1402";
  seventh.Mode = "SSB";
  seventh.Call = "SP9ABCDEFGHIJK";  // 14 characters: written whole, one column wider
  seventh.RstSent = seventh.RstRcvd = "59 ";
  Add(seventh);
  QsoFields blank;
  blank.Call = "SP9 XYZ";
  blank.Points = 0;
  Add(blank);
  logger_.TotalPoints = 21;
  logger_.TotalMultipliers = 2;

  const auto lines = CrLfLines(Text());
  ASSERT_EQ(lines.size(), 15u + 8u);
  EXPECT_EQ(lines[2], "CATEGORY: SOSB ALL  CW");
  EXPECT_EQ(lines[3], "CLAIMED-SCORE: 42");
  EXPECT_EQ(lines[14], "QSO:  1800 CW 2026-12-16 1405 DL1ABC        599      1 SP9XYZ        599      K 0");
  const std::string& q7 = lines[20];
  EXPECT_EQ(q7, "QSO: 14000 PH 1999-03-05 1402 DL1ABC        59       7 SP9ABCDEFGHIJK 59       K 0");
  ASSERT_EQ(q7.size(), 82u);
  // Columns of the format, 1-based as the Cabrillo table counts them.
  auto col = [&](int from, int to) { return q7.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)); };
  EXPECT_EQ(col(6, 10), "14000");
  EXPECT_EQ(col(15, 24), "1999-03-05");
  EXPECT_EQ(col(45, 47), "59 ");
  EXPECT_EQ(col(49, 54), "     7");
  EXPECT_EQ(col(56, 69), "SP9ABCDEFGHIJK");  // the pieces after it one column on
  EXPECT_EQ(col(75, 80), "     K");
  EXPECT_EQ(col(81, 82), " 0");
  EXPECT_EQ(lines[21].substr(55, 13), "SP9XYZ       ");  // written although it scored nothing
  EXPECT_EQ(lines[22], "END-OF-LOG:");
}

struct BandWordCase {
  const char* name;
  std::vector<std::string> logged;
  int entryBand;
  const char* category;
};

class CabrilloBandWordTest : public CabrilloTest, public ::testing::WithParamInterface<BandWordCase> {};

TEST_P(CabrilloBandWordTest, CountsTheLoggedBandsAndTheEntryLine) {
  for (const std::string& band : GetParam().logged) {
    QsoFields q;
    q.Band = band;
    Add(q);
  }
  SetEntryBand(GetParam().entryBand);
  EXPECT_EQ(CrLfLines(Text())[2], GetParam().category);
}

INSTANTIATE_TEST_SUITE_P(Cases, CabrilloBandWordTest,
                         ::testing::Values(BandWordCase{"Only20", {"20 ", "20 "}, 4, "CATEGORY: SOSB 20M  CW"},
                                           BandWordCase{"EntryOn40", {"20 "}, 3, "CATEGORY: SOSB ALL  CW"},
                                           BandWordCase{"Only160", {"160"}, 1, "CATEGORY: SOSB 160M CW"},
                                           BandWordCase{"EmptyOn80", {}, 2, "CATEGORY: SOSB 80M  CW"},
                                           BandWordCase{"TwoBands", {"10 ", "160"}, 6, "CATEGORY: SOSB ALL  CW"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CabrilloTest, WithoutMarkedBandsTheEntryLineBandStandsIn) {
  SetEntryBand(1);
  logger_.printLog.BandUsed.fill(false);
  EXPECT_EQ(CabrilloBandWord(logger_), "160M");
}

TEST_F(CabrilloTest, WriteReplacesTheFileWhole) {
  Put("TEST.CBR", "an older and much longer submission file than the new one will be\r\n");
  AddMany(2);
  ComputeBandUsed(logger_);
  ASSERT_EQ(WriteCabrillo(logger_), 0);
  EXPECT_EQ(Get("TEST.CBR"), CabrilloText(logger_));
}

}  // namespace
}  // namespace zelmor::testing
