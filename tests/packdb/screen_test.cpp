/*
 * Checks two helpers of the merger's screen: the percentage text, and the transcript that turns
 * the drawn screen into UTF-8 rows.
 */
#include <gtest/gtest.h>

#include "lib/console/screen.h"
#include "packdb/packdb_screen.h"
#include "packdb/transcript.h"

namespace zelmor::packdb {
namespace {

TEST(PercentText, TwoDecimalsInAFieldOfFiveThenPercent) {
  // Two decimals in a field of five: 1 of 200 gives " 0.50", while 100.00 needs six characters and
  // widens the field.
  EXPECT_EQ(PercentText(1, 3), "33.33 %");
  EXPECT_EQ(PercentText(1, 200), " 0.50 %");
  EXPECT_EQ(PercentText(7, 7), "100.00 %");
  // A zero total gives 0.00 rather than failing.
  EXPECT_EQ(PercentText(0, 0), " 0.00 %");
}

TEST(ScreenTranscript, GivesTheRowsUpToTheLastWithTextAsUtf8) {
  Screen screen;
  DrawPackDbScreen(screen);
  const std::string text = ScreenTranscript(screen);
  std::vector<std::string> rows;
  // Splits the transcript into rows at each newline.
  for (std::size_t start = 0; start < text.size();) {
    const auto end = text.find('\n', start);
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The box's bottom edge is row 10, so 11 rows come back and the blank rows below are dropped;
  // the box's line characters come back as Unicode box-drawing forms.
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], std::string(14, ' ') + "\u2554" + [] {
    std::string edge;
    for (int i = 0; i < 49; ++i) edge += "\u2550";
    return edge;
  }() + "\u2557");
  EXPECT_EQ(rows[2], std::string(14, ' ') + "\u2551" + std::string(10, ' ') + "ZELMOR - C O N T E S T  (WW)" +
                         std::string(11, ' ') + "\u2551");
}

}  // namespace
}  // namespace zelmor::packdb
