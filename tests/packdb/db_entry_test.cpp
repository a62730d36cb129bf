#include "packdb/db_entry.h"

#include <gtest/gtest.h>

namespace zelmor::packdb {
namespace {

struct ParseCase {
  std::string line;
  std::string call, province, comment;
};

class ParseDbLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDbLineTest, TakesCallAndProvinceFromTheFirstFifteenColumns) {
  const DbEntry entry = ParseDbLine(GetParam().line);
  EXPECT_EQ(entry.call, GetParam().call);
  EXPECT_EQ(entry.province, GetParam().province);
  EXPECT_EQ(entry.comment, GetParam().comment);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseDbLineTest,
    ::testing::Values(ParseCase{"SP1ABC        K", "SP1ABC", "K"},
                      // lower case with blanks before, inside and after the call
                      ParseCase{"  sp 1abc     k", "SP1ABC", "K"},
                      // beyond column 15 nothing counts
                      ParseCase{"SP9XYZ        Mextra text", "SP9XYZ", "M"},
                      // a short line has no province
                      ParseCase{"SP2A", "SP2A", ""}, ParseCase{"", "", ""},
                      // a comment is kept whole and is no entry
                      ParseCase{"; club list A", "", "", "; club list A"},
                      ParseCase{";comment line here, past column 15", "", "", ";comment line here, past column 15"},
                      // a ';' later on belongs to an entry
                      ParseCase{" ;x", ";X", ""},
                      // only a..z change case; code-page letters stay
                      ParseCase{"sq\x81x          \x84", "SQ\x81X", "\x84"},
                      // a blank in column 15 is a province of one blank
                      ParseCase{"SP3AAA         ", "SP3AAA", " "}));

TEST(FormatDbLine, PadsTheCallToFourteenColumnsAndEndsWithCrLf) {
  EXPECT_EQ(FormatDbLine({"SP1ABC", "K"}), "SP1ABC        K\r\n");
  EXPECT_EQ(FormatDbLine({"", ""}), std::string(14, ' ') + "\r\n");
  EXPECT_EQ(FormatDbLine({"SP1ABCDEFGHIJK", "W"}), "SP1ABCDEFGHIJKW\r\n");
  EXPECT_EQ(FormatDbLine(ParseDbLine("; club list A")), "; club list A\r\n");
}

TEST(FormatDbLine, ReadsBackAsTheSameEntry) {
  for (const DbEntry& entry : {DbEntry{"SP1ABC", "K"}, DbEntry{"", ""}, DbEntry{"SP3AAA", " "}, DbEntry{"X", ""}}) {
    std::string line = FormatDbLine(entry);
    line.resize(line.size() - 2);
    EXPECT_EQ(ParseDbLine(line), entry) << line;
  }
}

TEST(DbEntryHash, KeepsCallAndProvinceApart) {
  // A call that swallowed the province letter is a different entry.
  const DbEntry joined{"SP1ABCK", ""}, split{"SP1ABC", "K"};
  EXPECT_FALSE(joined == split);
  EXPECT_NE(DbEntryHash{}(joined), DbEntryHash{}(split));
}

}  // namespace
}  // namespace zelmor::packdb
