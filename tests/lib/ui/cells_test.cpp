/*
 * Tests the cell-drawing helpers against a Screen. Positions passed to the helpers are relative to
 * the current window, while the checks read absolute cells; for example, with the window at (5,5),
 * point (2,3) lands on (6,7). The tests also check which helpers leave the cursor and the text
 * attribute where they were.
 */
#include "lib/ui/cells.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

TEST(Cursor, OffHidesAndOnShowsTheUnderline) {
  Screen s;
  CursorOff(s);
  // CursorOff sets both shape bounds to 0x20, which Hidden reports as hidden.
  EXPECT_EQ(s.GetCursorShape(), (CursorShape{0x20, 0x20}));
  EXPECT_TRUE(s.GetCursorShape().Hidden());
  CursorOn(s);
  EXPECT_EQ(s.GetCursorShape(), (CursorShape{6, 7}));
  EXPECT_FALSE(s.GetCursorShape().Hidden());
}

TEST(DrawDoubleBox, DrawsEdgesInTheColourKeepingTheBackground) {
  Screen s;
  s.SetWindow(5, 5, 40, 20);
  s.SetTextAttr(0x17);  // light grey on blue
  // The box keeps the blue background bits (0x10) of the text attribute 0x17 and takes blink and
  // foreground from 0x8E: 0x80 | 0x10 | 0x0E = 0x9E.
  DrawDoubleBox(s, 2, 3, 9, 6, 0x8E);  // blinking yellow

  // Window (5,5): box corners land on absolute (6,7) and (13,10).
  EXPECT_EQ(s.TextAt(6, 7, 8), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(s.TextAt(6, 10, 8), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  for (int row = 8; row <= 9; ++row) {
    EXPECT_EQ(s.TextAt(6, row, 8), "\xBA      \xBA") << row;
    // The box spans columns 2..9 of the window, 8 cells, so its side edges are at absolute columns
    // 6 and 13.
    EXPECT_EQ(s.AttrAt(6, row), 0x9E);
    EXPECT_EQ(s.AttrAt(13, row), 0x9E);
    EXPECT_EQ(s.AttrAt(7, row), kNormalAttr) << "inside is left alone";
  }
  for (int col = 6; col <= 13; ++col) {
    EXPECT_EQ(s.AttrAt(col, 7), 0x9E);
    EXPECT_EQ(s.AttrAt(col, 10), 0x9E);
  }
  // The cells just outside the box stay blank.
  EXPECT_EQ(s.CharAt(5, 7), ' ');
  EXPECT_EQ(s.CharAt(14, 7), ' ');
  EXPECT_EQ(s.TextAttr(), 0x9E) << "the box colour stays the text colour";
}

TEST(WriteAt, WritesInTheTextAttributeClippedWithoutMovingTheCursor) {
  Screen s;
  s.SetWindow(11, 3, 20, 8);
  s.SetTextAttr(0x4F);
  s.GotoXY(2, 2);
  WriteAt(s, 7, 4, "ABCDEFG");
  // Window column 7 is absolute column 17, and row 4 is absolute row 6. Only columns 17..20 fit
  // before the window edge, so "ABCD" is kept.
  EXPECT_EQ(s.TextAt(17, 6, 5), "ABCD ");
  EXPECT_EQ(s.AttrAt(17, 6), 0x4F);
  EXPECT_EQ(s.AttrAt(20, 6), 0x4F);
  EXPECT_EQ(s.AttrAt(21, 6), kNormalAttr) << "clipped at the window's right edge";
  // Column 11 on row 7 is where a wrap would put the next character.
  EXPECT_EQ(s.CharAt(11, 7), ' ') << "no wrap onto the next row";
  EXPECT_EQ(s.WhereX(), 2);
  EXPECT_EQ(s.WhereY(), 2);
}

TEST(ToggleCell, XorsTheAttributeAndLeavesTheCursorOnTheCell) {
  Screen s;
  s.SetWindow(3, 2, 30, 10);
  WriteAt(s, 4, 5, "Q");
  // Window origin (3,2) maps (4,5) to absolute (6,6).
  ToggleCell(s, 4, 5, 0x40);
  EXPECT_EQ(s.CharAt(6, 6), 'Q');
  EXPECT_EQ(s.AttrAt(6, 6), kNormalAttr ^ 0x40);
  EXPECT_EQ(s.CursorCol(), 6);
  EXPECT_EQ(s.CursorRow(), 6);
  // XOR with the same mask a second time restores the attribute.
  ToggleCell(s, 4, 5, 0x40);
  EXPECT_EQ(s.AttrAt(6, 6), kNormalAttr);
}

TEST(ToggleRun, FlipsExactlyCountCellsAndTwiceRestoresTheScreen) {
  Screen s;
  s.SetTextAttr(0x1E);
  s.Write("Some text on the first row");
  s.SetTextAttr(0x2F);
  WriteAt(s, 3, 2, "second row");
  const ScreenMemory before = s.Memory();

  // With the full-screen window, the run covers columns 3..8 of row 2.
  ToggleRun(s, 3, 2, 6, 0x20);
  EXPECT_EQ(s.AttrAt(2, 2), kNormalAttr);
  for (int col = 3; col <= 8; ++col) EXPECT_EQ(s.AttrAt(col, 2), 0x2F ^ 0x20) << col;
  EXPECT_EQ(s.AttrAt(9, 2), 0x2F);
  EXPECT_EQ(s.TextAt(3, 2, 10), "second row");

  ToggleRun(s, 3, 2, 6, 0x20);
  // Comparing the whole memory shows that the characters were untouched as well.
  EXPECT_EQ(s.Memory(), before);
}

TEST(SolidBar, TakesTheBackgroundAsColourAndIsClipped) {
  Screen s;
  s.SetWindow(1, 1, 10, 5);
  s.SetTextAttr(0x9E);  // blink, blue background, yellow
  s.GotoXY(1, 1);
  // A length of 8 from column 6 would reach 13, but the window ends at 10. From attribute 0x9E,
  // the blue background 1 becomes the foreground and the blink becomes intensity 0x08, giving
  // 0x09.
  SolidBar(s, 6, 3, 8);
  for (int col = 6; col <= 10; ++col) {
    EXPECT_EQ(s.CharAt(col, 3), 219) << col;
    EXPECT_EQ(s.AttrAt(col, 3), 0x09) << "blue becomes the colour, blink the intensity";
  }
  EXPECT_EQ(s.CharAt(11, 3), ' ');
  EXPECT_EQ(s.CharAt(5, 3), ' ');
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 1);
}

TEST(WriteHotItem, FirstCharacterInTheHotAttribute) {
  Screen s;
  s.SetWindow(2, 13, 25, 18);
  s.GotoXY(1, 1);
  // Window origin (2,13) puts the item at absolute (4,14), covering 11 cells, 4..14; only the
  // first cell gets attribute 11.
  WriteHotItem(s, 3, 2, "A.  PRINTER", 15, 11);
  EXPECT_EQ(s.TextAt(4, 14, 11), "A.  PRINTER");
  EXPECT_EQ(s.AttrAt(4, 14), 11);
  for (int col = 5; col <= 14; ++col) EXPECT_EQ(s.AttrAt(col, 14), 15) << col;
  EXPECT_EQ(s.AttrAt(15, 14), kNormalAttr);
  EXPECT_EQ(s.WhereX(), 1);
}

}  // namespace
}  // namespace zelmor
