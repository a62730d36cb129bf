/*
 * Checks Screen, a text-mode screen with 1-based absolute columns and rows, a current window, and
 * a cursor that WhereX and WhereY report relative to that window. Writes wrap and scroll inside
 * the window, control characters act as on DOS, and colour setters change only their own attribute
 * bits. Direct writes clip at the window and leave the cursor alone. Window contents and state can
 * be saved and restored, FrameWindow draws a border with a centred title and shrinks the window to
 * its interior, and InsLine and DelLine shift rows only inside the window.
 */
#include "lib/console/screen.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

TEST(Screen, WritesWrapAndScrollInsideTheWindow) {
  Screen s;
  s.SetWindow(10, 5, 14, 6);  // 5 wide, 2 high
  s.SetTextAttr(0x1E);
  // Twelve characters fill both 5-wide rows and scroll once, leaving "KL" on the bottom row.
  s.Write("ABCDEFGHIJKL");
  // ABCDE on row 5, FGHIJ on row 6, then KL scrolls: FGHIJ up, KL below.
  EXPECT_EQ(s.TextAt(10, 5, 5), "FGHIJ");
  EXPECT_EQ(s.TextAt(10, 6, 5), "KL   ");
  EXPECT_EQ(s.AttrAt(12, 6), 0x1E);  // the new line is blanked in the text attribute
  EXPECT_EQ(s.CharAt(9, 5), ' ');    // outside the window untouched
  EXPECT_EQ(s.CharAt(15, 6), ' ');
  // Absolute column 12 is column 3 of a window starting at column 10.
  EXPECT_EQ(s.WhereX(), 3);
  EXPECT_EQ(s.WhereY(), 2);
}

TEST(Screen, ControlCharactersActAsOnDos) {
  Screen s;
  int beeps = 0;
  s.SetBeep([&] { ++beeps; });
  s.GotoXY(5, 3);
  s.Write("AB\bC");  // BS moves back without erasing
  EXPECT_EQ(s.TextAt(5, 3, 2), "AC");
  s.Write("\n");  // LF keeps the column
  // "AB\bC" from column 5 leaves the cursor at column 7, and LF only moves it down a row.
  EXPECT_EQ(s.WhereX(), 7);
  EXPECT_EQ(s.WhereY(), 4);
  s.Write("\r\a");  // CR to column 1; BEL beeps and writes nothing
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(s.CharAt(1, 4), ' ');
  s.GotoXY(1, 1);
  s.Write("\b");  // BS at the left edge stays
  EXPECT_EQ(s.WhereX(), 1);
}

TEST(Screen, WritingTheBottomRightCellScrollsTheWindow) {
  Screen s;
  s.GotoXY(1, 1);
  s.Write("TOP");
  s.GotoXY(80, 25);
  // Writing the last cell wraps past the bottom, so the whole screen scrolls and X ends on row 24.
  s.Write("X");
  EXPECT_EQ(s.CharAt(80, 24), 'X');
  // A blank row reads as an empty string, not as spaces.
  EXPECT_EQ(s.RowText(25), "");
  EXPECT_EQ(s.RowText(1), "");  // TOP scrolled off
}

TEST(Screen, ColoursKeepTheirOwnBits) {
  Screen s;
  s.SetTextAttr(0x07);
  s.SetTextBackground(2);
  s.SetTextColor(15 + 128);  // bright white, blinking
  // Background 2 gives 0x27; colour 143 sets foreground 0x0F and blink 0x80, so 0x80|0x20|0x0F =
  // 0xAF.
  EXPECT_EQ(s.TextAttr(), 0xAF);
  s.SetTextColor(1);
  // Colour 1 replaces both the foreground and the blink bit: 0x20|0x01.
  EXPECT_EQ(s.TextAttr(), 0x21);
  s.SetTextBackground(12);  // only 3 background bits exist
  // 12 & 7 = 4, so the background bits become 0x40.
  EXPECT_EQ(s.TextAttr(), 0x41);
}

TEST(Screen, ClearFillsOnlyTheWindowWithTheAttribute) {
  Screen s;
  s.Write("X");
  s.SetWindow(2, 2, 4, 3);
  s.SetTextAttr(0x30);
  s.ClrScr();
  EXPECT_EQ(s.AttrAt(2, 2), 0x30);
  EXPECT_EQ(s.AttrAt(4, 3), 0x30);
  // Column 5 lies outside the window, so it keeps the normal attribute.
  EXPECT_EQ(s.AttrAt(5, 3), kNormalAttr);
  EXPECT_EQ(s.CharAt(1, 1), 'X');
  // ClrScr homes the cursor to the window's top left; CursorCol and CursorRow are absolute.
  EXPECT_EQ(s.CursorCol(), 2);
  EXPECT_EQ(s.CursorRow(), 2);
}

TEST(Screen, InvalidWindowsAndPositionsAreIgnored) {
  Screen s;
  s.SetWindow(10, 10, 20, 12);
  s.SetWindow(30, 5, 20, 6);  // corners crossed
  s.SetWindow(1, 1, 81, 25);  // off screen
  // Each rejected call keeps the window that was set before it.
  EXPECT_EQ(s.Window(), (Rect{10, 10, 20, 12}));
  s.GotoXY(3, 2);
  // Window columns 10 to 20 make it 11 wide, so x 12 is refused and the cursor stays at (3,2).
  s.GotoXY(12, 1);  // outside the 11-wide window
  EXPECT_EQ(s.WhereX(), 3);
  EXPECT_EQ(s.WhereY(), 2);
}

TEST(Screen, DirectWritesClipAtTheWindowAndLeaveTheCursor) {
  Screen s;
  s.SetWindow(10, 1, 14, 3);
  s.GotoXY(2, 2);
  // WriteAttr takes window-relative positions: (3,1) is absolute column 12, and the window ends at
  // 14, so only "ABC" fits.
  s.WriteAttr(3, 1, "ABCDEFG", 0x4E);
  EXPECT_EQ(s.TextAt(12, 1, 4), "ABC ");
  EXPECT_EQ(s.AttrAt(14, 1), 0x4E);
  EXPECT_EQ(s.AttrAt(15, 1), kNormalAttr);
  // A run of nine 219 bytes from window column 1 is cut to the window's five columns.
  s.WriteAttrRun(1, 3, 219, 9, 0x01);
  EXPECT_EQ(s.TextAt(10, 3, 6), "\xDB\xDB\xDB\xDB\xDB ");
  EXPECT_EQ(s.WhereX(), 2);
  EXPECT_EQ(s.WhereY(), 2);
}

TEST(Screen, WindowCellsCopyOutAndBack) {
  Screen s;
  s.SetWindow(3, 3, 5, 4);
  s.SetTextAttr(0x1F);
  s.Write("ABCDE");  // a sixth character would wrap and scroll the window
  const auto saved = s.CopyWindowOut();
  // 3 columns times 2 rows times 2 bytes, a character and an attribute for each cell.
  ASSERT_EQ(saved.size(), 3u * 2u * 2u);
  EXPECT_EQ(saved[0], 'A');
  EXPECT_EQ(saved[1], 0x1F);
  s.ClrScr();
  s.CopyWindowIn(saved);
  EXPECT_EQ(s.TextAt(3, 3, 3), "ABC");
  EXPECT_EQ(s.TextAt(3, 4, 3), "DE ");
  EXPECT_EQ(s.AttrAt(4, 4), 0x1F);
}

TEST(Screen, SavedStateComesBack) {
  Screen s;
  s.SetWindow(5, 5, 30, 10);
  s.GotoXY(4, 3);
  s.SetTextAttr(0x5A);
  const WindowState state = s.SaveState();
  s.SetWindow(1, 1, 80, 25);
  s.SetTextAttr(0x07);
  s.RestoreState(state);
  EXPECT_EQ(s.Window(), (Rect{5, 5, 30, 10}));
  EXPECT_EQ(s.WhereX(), 4);
  EXPECT_EQ(s.WhereY(), 3);
  EXPECT_EQ(s.TextAttr(), 0x5A);
}

struct TitleCase {
  int x1, x2;
  std::string title;
  int firstCol;        // absolute column where the title starts
  std::string shown;
};

class FrameTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(FrameTitle, IsCutToTheWidthAndCentred) {
  const TitleCase& c = GetParam();
  Screen s;
  s.SetWindow(c.x1, 2, c.x2, 6);
  // Frame attribute 0x0E, title attribute 0x0B.
  s.FrameWindow(kDoubleFrame, c.title, 0x0E, 0x0B);
  EXPECT_EQ(s.TextAt(c.firstCol, 2, static_cast<int>(c.shown.size())), c.shown);
  if (!c.title.empty()) {
    EXPECT_EQ(s.AttrAt(c.firstCol, 2), 0x0B);
  }
  EXPECT_EQ(s.CharAt(c.x1, 2), 201);
  EXPECT_EQ(s.CharAt(c.x2, 6), 188);
  EXPECT_EQ(s.AttrAt(c.x1, 4), 0x0E);
  // After framing, the window is the frame's interior.
  EXPECT_EQ(s.Window(), (Rect{c.x1 + 1, 3, c.x2 - 1, 5}));  // the interior
}

INSTANTIATE_TEST_SUITE_P(
    Titles, FrameTitle,
    ::testing::Values(TitleCase{11, 35, " LOG FILE ", 11 + 7, " LOG FILE "},  // popup column 8
                      TitleCase{1, 20, std::string(63, 'T'), 2, std::string(18, 'T')},
                      TitleCase{1, 20, "", 11, "\xCD"}));

TEST(Screen, LinesInsertAndDeleteInsideTheWindow) {
  Screen s;
  s.SetWindow(1, 1, 10, 3);
  // 29 characters fill rows 1 and 2 and nine cells of row 3; a thirtieth would hit the
  // bottom-right cell and scroll.
  s.Write("AAAAAAAAAABBBBBBBBBBCCCCCCCCC");
  s.GotoXY(1, 2);
  // The inserted blank row pushes B to row 3 and the C row out of the window.
  s.InsLine();
  EXPECT_EQ(s.RowText(2), "");
  EXPECT_EQ(s.RowText(3), "BBBBBBBBBB");
  // Deleting row 2 pulls B back up and blanks the bottom row; the C row does not return.
  s.DelLine();
  EXPECT_EQ(s.RowText(2), "BBBBBBBBBB");
  EXPECT_EQ(s.RowText(3), "");
}

TEST(Screen, CursorShapes) {
  // A start line of 0x20 hides the cursor; a block needs lines from 0 to the bottom.
  EXPECT_TRUE((CursorShape{0x20, 0x20}).Hidden());
  EXPECT_TRUE((CursorShape{0, 31}).Block());
  EXPECT_FALSE((CursorShape{30, 31}).Block());
  EXPECT_FALSE((CursorShape{6, 7}).Block());
  EXPECT_FALSE((CursorShape{6, 7}).Hidden());
}

}  // namespace
}  // namespace zelmor
