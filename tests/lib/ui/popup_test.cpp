/*
 * Tests the popup stack. OpenPopup saves the cells under a rectangle together with the current
 * window state. It redraws the previous popup's frame in single lines, draws a double frame with a
 * centred title, and sets the window to the interior without clearing it. ClosePopup puts back the
 * newest popup's cells, window, cursor and attribute, and redraws the popup below it with its
 * active frame and title. With an empty stack ClosePopup does nothing, and ResetPopups forgets
 * every entry without drawing.
 */
#include "lib/ui/popup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zelmor {
namespace {

// Character codes expected for the active popup's double frame, by corner and edge.
constexpr std::uint8_t kTL = 201, kH = 205, kTR = 187, kV = 186, kBL = 200, kBR = 188;
// Character codes expected for an inactive popup's single frame.
constexpr std::uint8_t kSTL = 218, kSH = 196, kSTR = 191, kSV = 179, kSBL = 192;

// Something recognisable under the popups, so restoring can be checked.
void FillBackground(Screen& s) {
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string line;
    for (int col = 1; col <= kScreenCols; ++col) line += static_cast<char>('a' + (col + row) % 26);
    s.WriteAttr(1, row, line, static_cast<std::uint8_t>(0x10 + row % 8));
  }
}

// The double frame of the top popup, every cell in the frame attribute.
void ExpectActiveFrame(const Screen& s, const Rect& r, std::uint8_t attr) {
  EXPECT_EQ(s.CharAt(r.x1, r.y1), kTL);
  EXPECT_EQ(s.CharAt(r.x2, r.y1), kTR);
  EXPECT_EQ(s.CharAt(r.x1, r.y2), kBL);
  EXPECT_EQ(s.CharAt(r.x2, r.y2), kBR);
  EXPECT_EQ(s.AttrAt(r.x1, r.y1), attr);
  EXPECT_EQ(s.AttrAt(r.x2, r.y2), attr);
  for (int row = r.y1 + 1; row < r.y2; ++row) {
    EXPECT_EQ(s.CharAt(r.x1, row), kV) << row;
    EXPECT_EQ(s.CharAt(r.x2, row), kV) << row;
    EXPECT_EQ(s.AttrAt(r.x1, row), attr) << row;
  }
  // The bottom edge carries no title, so every cell of it is an edge cell.
  for (int col = r.x1 + 1; col < r.x2; ++col) {
    EXPECT_EQ(s.CharAt(col, r.y2), kH) << col;
    EXPECT_EQ(s.AttrAt(col, r.y2), attr) << col;
  }
}

TEST(OpenPopup, FramesTheRectangleAndLeavesTheInteriorWindowUntouched) {
  Screen s;
  PopupStack stack;
  FillBackground(s);
  const ScreenMemory under = s.Memory();

  // Arguments are x1, y1, x2, y2, title, title attribute (14) and frame attribute (12).
  OpenPopup(s, stack, 10, 4, 34, 9, " LOG FILE ", 14, 12);

  ExpectActiveFrame(s, {10, 4, 34, 9}, 12);
  // Width 25, title 10 long: it starts in popup column (25 - 10) / 2 + 1 = 8.
  EXPECT_EQ(s.TextAt(17, 4, 10), " LOG FILE ");
  // The frame cells on either side of the title keep the frame character and attribute.
  EXPECT_EQ(s.CharAt(16, 4), kH);
  EXPECT_EQ(s.CharAt(27, 4), kH);
  EXPECT_EQ(s.AttrAt(16, 4), 12);
  for (int col = 17; col <= 26; ++col) EXPECT_EQ(s.AttrAt(col, 4), 14) << col;

  // The window becomes the interior, one cell in from each frame edge.
  EXPECT_EQ(s.Window(), (Rect{11, 5, 33, 8}));
  for (int row = 5; row <= 8; ++row)
    for (int col = 11; col <= 33; ++col) {
      // Screen memory is row-major from (1,1): the character of a cell sits at ((row - 1) *
      // kScreenCols + col - 1) * 2 and its attribute in the next byte.
      const int at = ((row - 1) * kScreenCols + (col - 1)) * 2;
      ASSERT_EQ(s.CharAt(col, row), under[at]) << "interior is not cleared";
      ASSERT_EQ(s.AttrAt(col, row), under[at + 1]) << "interior is not coloured";
    }
  ASSERT_EQ(stack.open.size(), 1u);
  // The whole rectangle, frame included, is saved: 25 columns * 6 rows * 2 bytes = 300.
  EXPECT_EQ(stack.open.back().cells.size(), 25u * 6u * 2u);
}

// storedLength is the title kept on the stack and shownLength the part drawn on the top edge.
struct TitleCase {
  int x1, x2;
  int titleLength;
  std::size_t storedLength;
  int shownLength;
  int startColumn;  // within the popup, 1 = the left frame column
};
std::ostream& operator<<(std::ostream& os, const TitleCase& c) {
  return os << c.titleLength << " characters, width " << c.x2 - c.x1 + 1;
}

class PopupTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(PopupTitle, IsStoredCutAndShownCentredAndCut) {
  const TitleCase c = GetParam();
  std::string title;
  for (int i = 0; i < c.titleLength; ++i) title += static_cast<char>('A' + i % 26);
  Screen s;
  PopupStack stack;
  OpenPopup(s, stack, c.x1, 3, c.x2, 8, title, 0x4F, 0x4E);

  EXPECT_EQ(stack.open.back().title, title.substr(0, c.storedLength));
  const int start = c.x1 + c.startColumn - 1;
  EXPECT_EQ(s.TextAt(start, 3, c.shownLength), title.substr(0, static_cast<std::size_t>(c.shownLength)));
  // Title cells use the title attribute (0x4F); the cells just outside it use the frame attribute
  // (0x4E).
  EXPECT_EQ(s.AttrAt(start, 3), 0x4F);
  EXPECT_EQ(s.AttrAt(start + c.shownLength - 1, 3), 0x4F);
  EXPECT_EQ(s.AttrAt(start + c.shownLength, 3), 0x4E);
  EXPECT_EQ(s.AttrAt(start - 1, 3), 0x4E);
}

// The stored title is cut to 63 characters. The shown part is the stored title cut to width - 2,
// starting at popup column (width - shown) / 2 + 1. For example, width 20 shows 18 characters from
// column 2, and width 80 shows all 63 from (80 - 63) / 2 + 1 = 9.
INSTANTIATE_TEST_SUITE_P(
    Titles, PopupTitle,
    testing::Values(TitleCase{1, 20, 70, 63, 18, 2},    // long title: kept 63, shows 18
                    TitleCase{10, 34, 10, 10, 10, 8},   // " LOG FILE " width: centred
                    TitleCase{1, 80, 70, 63, 63, 9},    // wide popup shows all 63
                    TitleCase{20, 24, 5, 5, 3, 2}));    // tiny popup: width - 2

TEST(ClosePopup, RestoresScreenWindowCursorAndAttribute) {
  Screen s;
  PopupStack stack;
  FillBackground(s);
  s.SetWindow(5, 3, 70, 20);
  s.GotoXY(12, 7);
  s.SetTextAttr(0x2A);
  const ScreenMemory before = s.Memory();
  const WindowState state = s.SaveState();

  OpenPopup(s, stack, 20, 6, 50, 15, "Edit", 0x1F, 0x1B);
  s.SetTextAttr(0x70);
  // The popup's interior is cleared and written to, so the check below proves that closing brings
  // back every cell.
  s.ClrScr();
  s.Write("inside the popup");
  ClosePopup(s, stack);

  EXPECT_EQ(s.Memory(), before);
  EXPECT_EQ(s.Window(), state.window);
  EXPECT_EQ(s.WhereX(), 12);
  EXPECT_EQ(s.WhereY(), 7);
  EXPECT_EQ(s.TextAttr(), 0x2A);
  EXPECT_TRUE(stack.open.empty());
}

TEST(ClosePopup, StackedPopupsSwapActiveAndInactiveFrames) {
  Screen s;
  PopupStack stack;
  FillBackground(s);
  const Rect a{5, 3, 45, 15}, b{30, 10, 70, 20};  // B overlaps A's frame

  OpenPopup(s, stack, a.x1, a.y1, a.x2, a.y2, "AAAA", 0x4F, 0x4E);
  s.SetTextAttr(0x30);
  s.ClrScr();
  s.Write("text of A");
  s.GotoXY(4, 6);
  s.SetTextAttr(0x31);
  const ScreenMemory withA = s.Memory();

  OpenPopup(s, stack, b.x1, b.y1, b.x2, b.y2, "BB", 0x2F, 0x2E);
  // A's title: width 41, 4 long, at popup column 19.
  // A's frame outside B: single lines throughout, all in A's frame attribute.
  EXPECT_EQ(s.CharAt(a.x1, a.y1), kSTL);
  EXPECT_EQ(s.CharAt(a.x2, a.y1), kSTR);
  EXPECT_EQ(s.CharAt(a.x1, a.y2), kSBL);
  EXPECT_EQ(s.CharAt(a.x1 + 1, a.y1), kSH);
  EXPECT_EQ(s.CharAt(a.x1 + 1, a.y2), kSH);
  EXPECT_EQ(s.CharAt(a.x1, a.y1 + 1), kSV);
  EXPECT_EQ(s.CharAt(a.x2, a.y1 + 1), kSV);
  EXPECT_EQ(s.AttrAt(a.x1, a.y2), 0x4E);
  EXPECT_EQ(s.AttrAt(a.x2, a.y1 + 1), 0x4E);
  // A is 41 wide with a 4-character title, so the title starts at (41 - 4) / 2 + 1 = 19, i.e. x1 +
  // 18.
  EXPECT_EQ(s.TextAt(a.x1 + 18, a.y1, 4), "AAAA");
  EXPECT_EQ(s.AttrAt(a.x1 + 18, a.y1), 0x4E) << "an inactive title takes the frame attribute";
  ExpectActiveFrame(s, b, 0x2E);
  // B is also 41 wide; a 2-character title starts at (41 - 2) / 2 + 1 = 20, i.e. x1 + 19.
  EXPECT_EQ(s.TextAt(b.x1 + 19, b.y1, 2), "BB");
  EXPECT_EQ(s.AttrAt(b.x1 + 19, b.y1), 0x2F);
  // Each entry saves the window that was current when it opened: the full screen for A, and A's
  // interior for B.
  EXPECT_EQ(stack.open.front().saved.window, (Rect{1, 1, 80, 25}));
  EXPECT_EQ(stack.open.back().saved.window, (Rect{6, 4, 44, 14}));

  // B's interior is wiped before closing, so the check below proves that B's saved cells go back.
  s.SetTextAttr(0x07);
  s.ClrScr();
  ClosePopup(s, stack);

  EXPECT_EQ(s.Memory(), withA) << "B's cells back, A's double frame and coloured title back";
  // Window, cursor and attribute return to what was set inside A before B opened.
  EXPECT_EQ(s.Window(), (Rect{6, 4, 44, 14}));
  EXPECT_EQ(s.WhereX(), 4);
  EXPECT_EQ(s.WhereY(), 6);
  EXPECT_EQ(s.TextAttr(), 0x31);
  ASSERT_EQ(stack.open.size(), 1u);
}

TEST(ClosePopup, WithNothingOpenChangesNothing) {
  Screen s;
  PopupStack stack;
  FillBackground(s);
  s.SetWindow(3, 3, 60, 20);
  s.GotoXY(5, 6);
  s.SetTextAttr(0x5D);
  const ScreenMemory before = s.Memory();

  ClosePopup(s, stack);

  // Nothing on the stack means no cells, window, cursor or attribute are touched.
  EXPECT_EQ(s.Memory(), before);
  EXPECT_EQ(s.Window(), (Rect{3, 3, 60, 20}));
  EXPECT_EQ(s.WhereX(), 5);
  EXPECT_EQ(s.WhereY(), 6);
  EXPECT_EQ(s.TextAttr(), 0x5D);
}

TEST(ResetPopups, ForgetsOpenPopupsWithoutTouchingTheScreen) {
  Screen s;
  PopupStack stack;
  OpenPopup(s, stack, 2, 2, 20, 10, "One", 0x1F, 0x1E);
  OpenPopup(s, stack, 5, 5, 30, 12, "Two", 0x1F, 0x1E);
  const ScreenMemory shown = s.Memory();

  ResetPopups(stack);
  EXPECT_TRUE(stack.open.empty());
  ClosePopup(s, stack);
  // With the stack emptied, ClosePopup has nothing to restore, and both popups stay on screen.
  EXPECT_EQ(s.Memory(), shown);
}

}  // namespace
}  // namespace zelmor
