#include "logger/outputs/printed_log.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lib/console/files.h"
#include "tests/logger/outputs/outputs_fixture.h"

namespace zelmor::testing {
namespace {

const std::string kDashes = " " + std::string(62, '-');
const std::string kHeader1 = "   Nr    DATE     UTC MODE  CALL          BAND RS  RR PR P MUL";
const std::string kFooter = "  ZELMOR  ver 4.00b";

class PrintedLogTest : public OutputsTest {
 protected:
  std::string Written() {
    EXPECT_EQ(WritePrintedLog(logger_), 0);
    return Get("TEST.FIL");
  }
  // The pages, split at the form feeds.
  std::vector<std::string> Pages() {
    std::vector<std::string> pages;
    const std::string bytes = Written();
    std::size_t start = 0;
    for (std::size_t ff; (ff = bytes.find('\f', start)) != std::string::npos; start = ff + 1) {
      pages.push_back(bytes.substr(start, ff - start));
    }
    pages.push_back(bytes.substr(start));
    return pages;
  }
};

// The ten banner lines as the summary sheet shows them.
std::vector<std::string> BannerLines(const std::string& year) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kZelmorBanner.size(); ++i) {
    std::string line = "  " + std::string(kZelmorBanner[i]);
    if (i == 5) {
      line += " " + year;
    } else {
      line.erase(line.find_last_not_of(' ') + 1);
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(PrintedLogBanner, TenLinesOfHashArtAtMost69Wide) {
  ASSERT_EQ(kZelmorBanner.size(), 10u);
  for (std::string_view line : kZelmorBanner) {
    EXPECT_LE(line.size(), 69u);
    EXPECT_EQ(line.find_first_not_of("# "), std::string_view::npos) << line;
    EXPECT_NE(line.find('#'), std::string_view::npos) << line;
  }
}

TEST(PrintedLogPages, SummaryCheckListAndQsoPages) {
  EXPECT_EQ(PrintedLogPages(1, 30), 3);   // no QSOs
  EXPECT_EQ(PrintedLogPages(30, 30), 3);  // 29
  EXPECT_EQ(PrintedLogPages(31, 30), 4);  // 30
  EXPECT_EQ(PrintedLogPages(61, 30), 5);  // 60
  EXPECT_EQ(PrintedLogPages(71, 70), 4);  // 70
}

TEST_F(PrintedLogTest, EmptyLogByteForByte) {
  std::vector<std::string> lines(6);
  for (const auto& b : BannerLines("2026")) lines.push_back(b);
  lines.resize(lines.size() + 11);
  for (const char* line : {
           "           ***** ZELMOR - CONTEST 2026 *****", "", "", "",
           "       C  A  L  L       :  DL1ABC",
           "      ===============================",
           "       M O D E          :  CW",
           "       OPERATOR         :  HANS MEIER",
           "       HOME ADRESS      :  BERLIN",
           "       PORTABLE ADRESS  :  ",
           "       C L A S S        :  SOSB CW",
           "",
           "       RIG DESCRIPTION",
           "       ================",
           "       TX/RX    : IC-7300",
           "       A N T    : DIPOLE",
           "       SOFTWARE : ZELMOR ver 4.00b",
           "", "",
           "     This is to certify that in the contest I have operated",
           "     my station in accordance to the license resolution, contest",
           "     rules and ham-spirit principle`s.",
           "", "", "", "", "", "", "", "",
           "      DATE  16-12-2026                   SIGNATURE................",
           "\f",
           "                           PAGE : 2 of 3",
           "",
           "                  *****  MULTIPLIER CHECK LIST *****",
           "", "",
       }) {
    lines.push_back(line);
  }
  lines.push_back(std::string(69, '-'));
  for (const char* line : {" BAND  20 m :", "", " TOTAL(20 m):  0"}) lines.push_back(line);
  lines.push_back(std::string(69, '='));
  for (const char* line : {"", "",
                           "       NR OF QSO        :  0",
                           "       TOTAL POINTS     :  0",
                           "       TOTAL MULTIPIERS :  0",
                           "       CLAIMED SCORE    :  0",
                           "\f", "",
                           "                           PAGE : 3 of 3", "", ""}) {
    lines.push_back(line);
  }
  for (const std::string& line : {kHeader1, kDashes, kDashes, kFooter}) lines.push_back(line);
  EXPECT_EQ(Written(), JoinCrLf(lines));
}

TEST_F(PrintedLogTest, QsoLineFollowsTheHeaderColumns) {
  QsoFields q;
  q.Band = "40 ";
  q.Province = "R";
  q.MultMark = "R";
  Add(q);
  QsoFields dupe;
  dupe.Mode = "SSB";
  dupe.RstSent = dupe.RstRcvd = "59 ";
  dupe.Points = 0;
  Add(dupe);
  const auto lines = CrLfLines(Written());
  const auto at = std::find(lines.begin(), lines.end(), kHeader1);
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(at[1], kDashes);
  EXPECT_EQ(at[2], "    1  16-12-26  1405  CW   SP9XYZ         40  599 599 R 3 R");
  EXPECT_EQ(at[3], "    2  16-12-26  1405  SSB  SP9XYZ         20  59  59  K 0 ");
  EXPECT_EQ(at[4], kDashes);
  // Each title stands over its column.
  EXPECT_EQ(kHeader1.find("Nr"), at[2].find("1") - 1);
  EXPECT_EQ(kHeader1.find("DATE"), at[2].find("16-12") + 2);
  EXPECT_EQ(kHeader1.find("UTC"), at[2].find("1405") + 1);
  EXPECT_EQ(kHeader1.find("CALL"), at[2].find("SP9XYZ"));
  EXPECT_EQ(kHeader1.find("BAND") + 1, at[2].find("40 "));
  EXPECT_EQ(kHeader1.find("MUL"), at[2].rfind("R"));
}

TEST_F(PrintedLogTest, ThirtyQsosAtThirtyLinesBreakToAFourthPage) {
  AddMany(30);
  const auto pages = Pages();
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(CrLfLines(pages[2]).at(2), "                           PAGE : 3 of 4");
  EXPECT_TRUE(pages[2].ends_with("\r\n" + kDashes + "\r\n")) << "page 3 ends with the dashed line";
  EXPECT_EQ(pages[3], "\r\n\r\n                           PAGE : 4 of 4\r\n\r\n\r\n" + kHeader1 + "\r\n" + kDashes + "\r\n" +
                          kDashes + "\r\n" + kFooter + "\r\n");
}

TEST_F(PrintedLogTest, TwentyNineQsosFitOnePage) {
  AddMany(29);
  const auto pages = Pages();
  ASSERT_EQ(pages.size(), 3u);
  const auto lines = CrLfLines(pages[2]);
  EXPECT_EQ(lines.at(2), "                           PAGE : 3 of 3");
  ASSERT_EQ(lines.size(), 3u + 2u + 2u + 29u + 2u);
  EXPECT_EQ(lines[lines.size() - 3].substr(0, 5), "   29");
  EXPECT_EQ(lines[lines.size() - 2], kDashes);
  EXPECT_EQ(lines.back(), kFooter);
}

TEST_F(PrintedLogTest, CheckListShowsEachUsedBandsProvincesInOrder) {
  for (const char* p : {"R", "B", "C"}) {
    QsoFields q;
    q.Band = "40 ";
    q.Province = p;
    Add(q);
  }
  QsoFields top;
  top.Band = "160";
  Add(top);
  logger_.worked.slots[3][0] = "R";
  logger_.worked.slots[3][1] = "B";
  logger_.worked.slots[3][2] = "C";
  logger_.worked.slots[1][0] = "K";
  logger_.TotalPoints = 12;
  logger_.TotalMultipliers = 4;
  SetEntryBand(6);
  const auto lines = CrLfLines(Pages()[1]);
  const std::vector<std::string> sections(lines.begin() + 6, lines.begin() + 6 + 12);
  const std::vector<std::string> expected = {
      std::string(69, '='), " BAND  160 m :", " K ", " TOTAL(160 m):  1",
      std::string(69, '-'), " BAND  40 m :", " R  B  C ", " TOTAL(40 m):  3",
      std::string(69, '-'), " BAND  10 m :", "", " TOTAL(10 m):  0",
  };
  EXPECT_EQ(sections, expected);
  EXPECT_EQ(lines[18], std::string(69, '='));
  EXPECT_EQ(lines[21], "       NR OF QSO        :  4");
  EXPECT_EQ(lines[22], "       TOTAL POINTS     :  12");
  EXPECT_EQ(lines[23], "       TOTAL MULTIPIERS :  4");
  EXPECT_EQ(lines[24], "       CLAIMED SCORE    :  48");
  const auto& used = logger_.printLog.BandUsed;
  EXPECT_EQ(std::vector<bool>(used.begin() + 1, used.end()), (std::vector<bool>{true, false, true, false, false, true}));
}

TEST_F(PrintedLogTest, DatedByTheProgramsClock) {
  ASSERT_TRUE(clock_.SetDate(2027, 1, 2));
  const auto lines = CrLfLines(Pages()[0]);
  EXPECT_EQ(lines[11], "  " + std::string(kZelmorBanner[5]) + " 2027");
  EXPECT_EQ(lines[27], "           ***** ZELMOR - CONTEST 2027 *****");
  EXPECT_EQ(lines[57], "      DATE  2-1-2027                   SIGNATURE................");
}

}  // namespace
}  // namespace zelmor::testing
