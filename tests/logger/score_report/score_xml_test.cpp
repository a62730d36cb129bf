#include "logger/score_report/score_xml.h"

#include <gtest/gtest.h>

#include "tests/support/xml_outline.h"

namespace zelmor {
namespace {

using testing::XmlOutline;

ScoreSheet TwoBandSheet() {
  ScoreSheet sheet;
  sheet.contest = std::string(kBoardContestName);
  sheet.call = "SP9ABC";
  sheet.ops = "SP9ABC SP9XYZ";
  sheet.club = "Klub <\"Ostry\" & 'Tepy'>";
  sheet.category = {"SINGLE-OP", "ALL", "CW", "LOW", "NON-ASSISTED", "ONE"};
  sheet.total = {"total", 5, 4, 12};
  sheet.bands = {{"80", 2, 2, 6}, {"20", 3, 2, 6}};
  sheet.score = 48;
  return sheet;
}

const DateTime kAt{2026, 12, 16, 14, 5, 30};

TEST(ScoreXml, EveryElementReadsBackAsTheBoardsDescribeIt) {
  const std::string outline = XmlOutline(ScoreXml(TwoBandSheet(), kAt));
  if (outline.empty()) GTEST_SKIP() << "python3 is needed to read the XML back";
  EXPECT_EQ(outline,
            "dynamicresults: \n"
            "dynamicresults/contest: ZELMORContest\n"
            "dynamicresults/call: SP9ABC\n"
            "dynamicresults/ops: SP9ABC SP9XYZ\n"
            "dynamicresults/class power=LOW assisted=NON-ASSISTED transmitter=ONE ops=SINGLE-OP bands=ALL mode=CW: \n"
            "dynamicresults/club: Klub <\"Ostry\" & 'Tepy'>\n"
            "dynamicresults/soft: ZELMOR\n"
            "dynamicresults/version: 4.00\xC3\x9F\n"
            "dynamicresults/qth: \n"
            "dynamicresults/breakdown: \n"
            "dynamicresults/breakdown/qso band=total mode=ALL: 5\n"
            "dynamicresults/breakdown/mult band=total mode=ALL type=province: 4\n"
            "dynamicresults/breakdown/point band=total mode=ALL: 12\n"
            "dynamicresults/breakdown/qso band=80 mode=ALL: 2\n"
            "dynamicresults/breakdown/mult band=80 mode=ALL type=province: 2\n"
            "dynamicresults/breakdown/point band=80 mode=ALL: 6\n"
            "dynamicresults/breakdown/qso band=20 mode=ALL: 3\n"
            "dynamicresults/breakdown/mult band=20 mode=ALL type=province: 2\n"
            "dynamicresults/breakdown/point band=20 mode=ALL: 6\n"
            "dynamicresults/score: 48\n"
            "dynamicresults/timestamp: 2026-12-16 14:05:30\n");
}

TEST(ScoreXml, TextsAreEscapedAndAttributesToo) {
  EXPECT_EQ(XmlText("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
  ScoreSheet sheet = TwoBandSheet();
  sheet.category.power = "\"><x a='";
  sheet.call = "SP9</call>";
  const std::string xml = ScoreXml(sheet, kAt);
  EXPECT_NE(xml.find("<call>SP9&lt;/call&gt;</call>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("power=\"&quot;&gt;&lt;x a=&apos;\""), std::string::npos) << xml;
  const std::string outline = XmlOutline(xml);
  if (outline.empty()) GTEST_SKIP() << "python3 is needed to read the XML back";
  EXPECT_NE(outline.find("dynamicresults/call: SP9</call>\n"), std::string::npos) << outline;
  EXPECT_NE(outline.find("class power=\"><x a=' "), std::string::npos) << outline;
}

TEST(ScoreXml, CodePageTextsBecomeUtf8AndControlBytesStayPrintable) {
  EXPECT_EQ(XmlText("\x81\x01"), "\xC3\xBC\xE2\x98\xBA");  // u-umlaut, white smiling face
  ScoreSheet sheet = TwoBandSheet();
  sheet.club = "Z\x81rich\x01";
  const std::string outline = XmlOutline(ScoreXml(sheet, kAt));
  if (outline.empty()) GTEST_SKIP() << "python3 is needed to read the XML back";
  EXPECT_NE(outline.find("dynamicresults/club: Z\xC3\xBCrich\xE2\x98\xBA\n"), std::string::npos) << outline;
}

TEST(ScoreXml, TheTimestampIsTheBoardsForm) {
  EXPECT_EQ(BoardTimestamp({2027, 1, 2, 3, 4, 5}), "2027-01-02 03:04:05");
}

TEST(ScorePower, WattsFallIntoTheCabrilloWords) {
  EXPECT_EQ(PowerCategory(0), "");
  EXPECT_EQ(PowerCategory(5), "QRP");
  EXPECT_EQ(PowerCategory(6), "LOW");
  EXPECT_EQ(PowerCategory(100), "LOW");
  EXPECT_EQ(PowerCategory(101), "HIGH");
  EXPECT_EQ(PowerCategory(10000), "HIGH");
  EXPECT_EQ(PowerCategory(10001), "");
}

}  // namespace
}  // namespace zelmor
