/*
 * Tests NumberText, which right-aligns a number in a field of a given width with a given count of
 * decimals. The cases show halves rounding away from zero and output wider than the field being
 * kept whole. With 10 or 12 decimals the value comes out in exponent form with three decimals,
 * padded to the width.
 */
#include "lib/ui/number_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zelmor {
namespace {

struct NumberCase {
  double value;
  int width, decimals;
  const char* expected;
};
std::ostream& operator<<(std::ostream& os, const NumberCase& c) {
  return os << c.value << " in " << c.width << " with " << c.decimals << " decimals";
}

class NumberTextCases : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextCases, FormatsRightAligned) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(NumberText(c.value, c.width, c.decimals), c.expected);
}

// 2.5 giving "3" shows rounding is not to even; 123456789 in width 8 comes back as nine
// characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextCases,
    testing::Values(NumberCase{12.5, 8, 0, "      13"},  // halves round away from zero
                    NumberCase{-12.5, 8, 0, "     -13"},
                    NumberCase{2.5, 8, 0, "       3"},
                    NumberCase{12.4, 8, 0, "      12"},
                    NumberCase{51234.0, 8, 0, "   51234"},
                    NumberCase{123456789.0, 8, 0, "123456789"},  // never cut
                    NumberCase{3.14159, 8, 2, "    3.14"},
                    NumberCase{-0.5, 6, 3, "-0.500"},
                    NumberCase{12.5, 10, 10, " 1.250E+01"},
                    NumberCase{-12.5, 10, 12, "-1.250E+01"}));

}  // namespace
}  // namespace zelmor
