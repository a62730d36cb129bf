#include "lib/console/screen.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

TEST(Screen, WritesWrapAndScrollInsideTheWindow) {
  Screen s;
  s.SetWindow(10, 5, 14, 6);  // 5 wide, 2 high
  s.SetTextAttr(0x1E);
  s.Write("ABCDEFGHIJKL");
  // ABCDE on row 5, FGHIJ on row 6, then KL scrolls: FGHIJ up, KL below.
  EXPECT_EQ(s.TextAt(10, 5, 5), "FGHIJ");
  EXPECT_EQ(s.TextAt(10, 6, 5), "KL   ");
  EXPECT_EQ(s.AttrAt(12, 6), 0x1E);  // the new line is blanked in the text attribute
  EXPECT_EQ(s.CharAt(9, 5), ' ');    // outside the window untouched
  EXPECT_EQ(s.CharAt(15, 6), ' ');
  EXPECT_EQ(s.WhereX(), 3);
  EXPECT_EQ(s.WhereY(), 2);
}

}  // namespace
}  // namespace zelmor
