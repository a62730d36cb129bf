#include "logger/outputs/output_text.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

TEST(OutputText, PadRight14FillsOrCutsToFourteen) {
  EXPECT_EQ(PadRight14("SP9XYZ"), "SP9XYZ        ");
  EXPECT_EQ(PadRight14(""), std::string(14, ' '));
  EXPECT_EQ(PadRight14("SP9ABCDEFGHIJK"), "SP9ABCDEFGHIJK");
  EXPECT_EQ(PadRight14("SP9ABCDEFGHIJKLM"), "SP9ABCDEFGHIJK");
}

TEST(OutputText, DatesKeepTheirPiecesInTheirOrder) {
  EXPECT_EQ(DateDashed("050399"), "05-03-99");
  EXPECT_EQ(DateSlashed("050399"), "03/05/99");
  // A short (hand-edited) date gives shorter pieces, never bytes from elsewhere.
  EXPECT_EQ(DateDashed("0503"), "05-03-");
  EXPECT_EQ(DateSlashed(""), "//");
}

TEST(OutputText, CenturyIs19AboveNinetyElse20) {
  EXPECT_EQ(Century("99"), "19");
  EXPECT_EQ(Century("91"), "19");
  EXPECT_EQ(Century("90"), "20");
  EXPECT_EQ(Century("26"), "20");
  EXPECT_EQ(Century("00"), "20");
  EXPECT_EQ(Century("x5"), "20");
}

}  // namespace
}  // namespace zelmor
