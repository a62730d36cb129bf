#include "logger/outputs/adif.h"

#include <gtest/gtest.h>

#include "tests/logger/outputs/adif_reader.h"
#include "tests/logger/outputs/outputs_fixture.h"

namespace zelmor::testing {
namespace {

using AdifTest = OutputsTest;

TEST(AdifPieces, EachEndsWithABlankAndCountsItsValue) {
  EXPECT_EQ(AdifCallPiece("SP9XYZ"), "<call:6>SP9XYZ ");
  EXPECT_EQ(AdifCallPiece("SP9 XYZ"), "<call:6>SP9XYZ ");
  EXPECT_EQ(AdifDatePiece("161226"), "<qso_date:8:d>20261216 ");
  EXPECT_EQ(AdifTimePiece("1405"), "<time_on:4>1405 ");
  EXPECT_EQ(AdifModePiece("CW "), "<mode:2>CW ");
  EXPECT_EQ(AdifModePiece("SSB"), "<mode:3>SSB ");
  EXPECT_EQ(AdifReportPiece("rst_sent", "59 "), "<rst_sent:2>59 ");
  EXPECT_EQ(AdifReportPiece("rst_rcvd", "599"), "<rst_rcvd:3>599 ");
}

TEST(AdifPieces, BandsAreInMetres) {
  EXPECT_EQ(AdifBandPiece("160"), "<band:4>160m ");
  EXPECT_EQ(AdifBandPiece("80 "), "<band:3>80m ");
  EXPECT_EQ(AdifBandPiece("40 "), "<band:3>40m ");
  EXPECT_EQ(AdifBandPiece("20 "), "<band:3>20m ");
  EXPECT_EQ(AdifBandPiece("15 "), "<band:3>15m ");
  EXPECT_EQ(AdifBandPiece("10 "), "<band:3>10m ");
  EXPECT_EQ(AdifBandPiece("2m "), "");  // no band this logger has
}

// ADIF calls have no 12-character limit: a cut call is another station.
TEST(AdifPieces, LongCallsAreWrittenWhole) {
  EXPECT_EQ(AdifCallPiece("SP9ABCDEFGHIJ"), "<call:13>SP9ABCDEFGHIJ ");
  EXPECT_EQ(AdifCallPiece("SP9ABCDEFGHIJK"), "<call:14>SP9ABCDEFGHIJK ");
  EXPECT_EQ(AdifCallPiece("SP9ABCDEFG JK"), "<call:12>SP9ABCDEFGJK ");
}

TEST(AdifPieces, CenturyFromTheTwoDigitYear) {
  EXPECT_EQ(AdifDatePiece("050395"), "<qso_date:8:d>19950305 ");
  EXPECT_EQ(AdifDatePiece("050391"), "<qso_date:8:d>19910305 ");
  EXPECT_EQ(AdifDatePiece("050390"), "<qso_date:8:d>20900305 ");
  EXPECT_EQ(AdifDatePiece("050305"), "<qso_date:8:d>20050305 ");
}

// A hand-edited date that makes no ADIF date is left out, never written
// with a length that does not match it.
TEST(AdifPieces, DamagedDatesAreLeftOut) {
  for (const char* date : {"", "05039", "0503199", "0503AB", "320399", "051399", "000399", "050099"}) {
    EXPECT_EQ(AdifDatePiece(date), "") << date;
  }
}

TEST_F(AdifTest, EmptyLogIsTheHeaderLineOnly) {
  EXPECT_EQ(AdifText(logger_), "Export from ZELMOR ver 4.00b *** DL1ABC *** 161226 <eoh>\r\n");
}

// The header is dated by the program's clock, which the operator may have set.
TEST_F(AdifTest, HeaderDateIsTheProgramsDateNotAQsos) {
  QsoFields q;
  q.Date = "050399";
  Add(q);
  ASSERT_TRUE(clock_.SetDate(2027, 1, 2));
  EXPECT_EQ(CrLfLines(AdifText(logger_))[0], "Export from ZELMOR ver 4.00b *** DL1ABC *** 020127 <eoh>");
}

TEST_F(AdifTest, ARecordIsThreeLines) {
  QsoFields q;
  q.Band = "80 ";
  q.Call = "SP9XYZ";
  Add(q);
  EXPECT_EQ(AdifText(logger_),
            "Export from ZELMOR ver 4.00b *** DL1ABC *** 161226 <eoh>\r\n"
            "<call:6>SP9XYZ <qso_date:8:d>20261216 <time_on:4>1405 <band:3>80m \r\n"
            "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>599 <eor>\r\n"
            "\r\n");
}

TEST_F(AdifTest, AnIndependentReaderFindsEveryQso) {
  const std::vector<QsoFields> qsos = {
      {"161226", "1405", "80 ", "CW ", "SP9XYZ", "599", "579", "K", 3, "K"},
      {"050395", "0001", "160", "SSB", "SP9ABCDEFGHIJK", "59 ", "57 ", "R", 3, ""},
      {"311290", "2359", "10 ", "CW ", "SQ2 AB", "599", "599", "B", 0, ""},
      {"010127", "1200", "40 ", "SSB", "3Z0X", "55 ", "59 ", "Z", 3, "Z"},
  };
  for (const QsoFields& q : qsos) Add(q);
  const AdifFile file = ReadAdif(AdifText(logger_));
  ASSERT_EQ(file.error, "");
  EXPECT_EQ(file.headerText, "Export from ZELMOR ver 4.00b *** DL1ABC *** 161226 ");
  ASSERT_EQ(file.records.size(), qsos.size());
  const std::vector<AdifFields> expected = {
      {{"call", "SP9XYZ"}, {"qso_date", "20261216"}, {"time_on", "1405"}, {"band", "80m"},
       {"mode", "CW"}, {"rst_sent", "599"}, {"rst_rcvd", "579"}},
      {{"call", "SP9ABCDEFGHIJK"}, {"qso_date", "19950305"}, {"time_on", "0001"}, {"band", "160m"},
       {"mode", "SSB"}, {"rst_sent", "59"}, {"rst_rcvd", "57"}},
      {{"call", "SQ2AB"}, {"qso_date", "20901231"}, {"time_on", "2359"}, {"band", "10m"},
       {"mode", "CW"}, {"rst_sent", "599"}, {"rst_rcvd", "599"}},
      {{"call", "3Z0X"}, {"qso_date", "20270101"}, {"time_on", "1200"}, {"band", "40m"},
       {"mode", "SSB"}, {"rst_sent", "55"}, {"rst_rcvd", "59"}},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(file.records[i], expected[i]) << "record " << i + 1;
}

// The reader itself must refuse what is not ADIF, or its agreement means nothing.
TEST(AdifReader, RefusesLengthsThatRunPastTheData) {
  EXPECT_EQ(ReadAdif("x <eoh>\r\n<call:7>SP9XYZ <eor>").error, "");  // a length may take in the blank
  EXPECT_NE(ReadAdif("x <eoh>\r\n<call:30>SP9XYZ <eor>").error, "");
  EXPECT_NE(ReadAdif("x <eoh>\r\n<call:6>SP9XYZ ").error, "");
  EXPECT_NE(ReadAdif("x\r\n<call:6>SP9XYZ <eor>").error, "");
  const AdifFile mixed = ReadAdif("header<EOH><CALL:4:S>SP9X<Band:3>20m<EoR>");
  ASSERT_EQ(mixed.records.size(), 1u);
  EXPECT_EQ(mixed.records[0].at("call"), "SP9X");
  EXPECT_EQ(mixed.records[0].at("band"), "20m");
}

TEST_F(AdifTest, WriteReplacesTheFile) {
  Put("TEST.ADI", "old");
  AddMany(3);
  ASSERT_EQ(WriteAdif(logger_), 0);
  EXPECT_EQ(ReadAdif(Get("TEST.ADI")).records.size(), 3u);
}

}  // namespace
}  // namespace zelmor::testing
