// The renderer's frame-to-frame diff and its colour and cursor codes. What a
// real terminal makes of the bytes is checked end to end in tmux.
#include "lib/console/renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/console/cp437.h"

namespace zelmor {
namespace {

Frame BlankFrame() {
  Frame f;
  for (int i = 0; i < kScreenBytes; i += 2) {
    f.memory[i] = ' ';
    f.memory[i + 1] = kNormalAttr;
  }
  return f;
}

void Put(Frame& f, int col, int row, std::uint8_t ch, std::uint8_t attr) {
  const int i = ((row - 1) * kScreenCols + col - 1) * 2;
  f.memory[i] = ch;
  f.memory[i + 1] = attr;
}

struct SgrCase {
  std::uint8_t attr;
  const char* sgr;
  const char* what;
};

TEST(Renderer, PcColoursBecomeAnsiColoursWithRedAndBlueSwapped) {
  const SgrCase cases[] = {
      {0x07, "\x1b[0;37;40m", "light grey on black"},
      {0x01, "\x1b[0;34;40m", "blue"},
      {0x04, "\x1b[0;31;40m", "red"},
      {0x06, "\x1b[0;33;40m", "brown"},
      {0x09, "\x1b[0;94;40m", "light blue"},
      {0x0C, "\x1b[0;91;40m", "light red"},
      {0x0F, "\x1b[0;97;40m", "white"},
      {0x08, "\x1b[0;90;40m", "dark grey"},
      {0x1E, "\x1b[0;93;44m", "yellow on blue"},
      {0x4F, "\x1b[0;97;41m", "white on red"},
      {0x70, "\x1b[0;30;47m", "black on light grey"},
      {0x8E, "\x1b[0;93;40;5m", "blinking yellow"},
      {0xF4, "\x1b[0;31;47;5m", "blinking red on light grey"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AttrToSgr(c.attr), c.sgr);
  }
}

TEST(Renderer, OnlyChangedCellsAreSentAgain) {
  Renderer r;
  Frame f = BlankFrame();
  f.cursorCol = 1;
  f.cursorRow = 1;
  const std::string first = r.Render(f, 80, 25);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(r.Render(f, 80, 25), "") << "nothing changed, nothing sent";

  Put(f, 10, 3, 0xDB, 0x1E);  // a full block, yellow on blue
  Put(f, 11, 3, 0xDB, 0x1E);
  std::string expected = "\x1b[3;10H" + AttrToSgr(0x1E);
  AppendUtf8(expected, Cp437ToUnicode(0xDB));
  AppendUtf8(expected, Cp437ToUnicode(0xDB));
  expected += "\x1b[1;1H";  // the cursor goes back where the program has it
  EXPECT_EQ(r.Render(f, 80, 25), expected);

  f.cursorCol = 5;
  EXPECT_EQ(r.Render(f, 80, 25), "\x1b[1;5H") << "a cursor move alone";
}

TEST(Renderer, CellAfterASymbolThatMayBeDrawnWideIsPlacedExplicitly) {
  Renderer r;
  Frame f = BlankFrame();
  r.Render(f, 80, 25);
  Put(f, 1, 2, 0x03, 0x07);  // heart: some terminals give it an emoji's two cells
  Put(f, 2, 2, 'x', 0x07);
  Put(f, 3, 2, 0xC4, 0x07);  // box drawing: always one cell
  Put(f, 4, 2, 'y', 0x07);
  std::string expected = "\x1b[2;1H" + AttrToSgr(0x07);
  AppendUtf8(expected, Cp437ToUnicode(0x03));
  expected += "\x1b[2;2Hx";
  AppendUtf8(expected, Cp437ToUnicode(0xC4));
  expected += "y\x1b[1;1H";
  EXPECT_EQ(r.Render(f, 80, 25), expected);
}

struct ShapeCase {
  CursorShape shape;
  const char* codes;
  const char* what;
};

TEST(Renderer, CursorShapeBecomesDecscusrOrHidden) {
  const ShapeCase cases[] = {
      {{6, 7}, "\x1b[4 q\x1b[?25h", "underline (the BIOS default)"},
      {{0, 7}, "\x1b[2 q\x1b[?25h", "full block"},
      {{0x20, 0}, "\x1b[?25l", "hidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Renderer r;
    Frame f = BlankFrame();
    f.shape = c.shape;
    EXPECT_NE(r.Render(f, 80, 25).find(c.codes), std::string::npos);
  }
}

TEST(Renderer, SmallTerminalShowsTheNoticeOnceAndTheScreenWhenBigAgain) {
  Renderer r;
  Frame f = BlankFrame();
  Put(f, 1, 1, 'Z', 0x07);
  r.Render(f, 80, 25);
  const std::string small = r.Render(f, 79, 25);
  EXPECT_NE(small.find(kTooSmallNotice), std::string::npos);
  EXPECT_EQ(r.Render(f, 79, 25), "");
  // A resize that leaves it small still shows the notice anew.
  r.Invalidate();
  EXPECT_NE(r.Render(f, 60, 20).find(kTooSmallNotice), std::string::npos);
  const std::string big = r.Render(f, 100, 30);
  EXPECT_NE(big.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(big.find("\x1b[1;1H" + AttrToSgr(0x07) + "Z"), std::string::npos);
}

}  // namespace
}  // namespace zelmor

namespace zelmor {
namespace {

// A side column written "AB" at its top, white on blue.
Frame FrameWithSide() {
  Frame f = BlankFrame();
  f.side.used = true;
  for (int i = 0; i < 2; ++i) {
    f.side.cells[static_cast<std::size_t>(i * 2)] = static_cast<std::uint8_t>('A' + i);
    f.side.cells[static_cast<std::size_t>(i * 2 + 1)] = 0x1F;
  }
  return f;
}

TEST(RendererSide, TheSideColumnShowsWhereTheTerminalHasRoomAndGoesWhenGivenUp) {
  Renderer r;
  Frame f = FrameWithSide();
  // 80 columns: no room, nothing of it.
  const std::string narrow = r.Render(f, 80, 25);
  EXPECT_EQ(narrow.find("\x1b[1;81H"), std::string::npos);
  EXPECT_EQ(narrow.find("AB"), std::string::npos);

  // 100 columns: 20 of its 40, from the first row, the screen left alone.
  r.Invalidate();
  const std::string wide = r.Render(f, 100, 30);
  const std::size_t at = wide.find("\x1b[1;81H" + AttrToSgr(0x1F) + "AB");
  EXPECT_NE(at, std::string::npos) << wide;
  EXPECT_NE(wide.find("\x1b[30;81H"), std::string::npos) << "every row of a taller terminal";
  EXPECT_EQ(wide.find("\x1b[1;101H"), std::string::npos) << "nothing beyond the terminal";
  EXPECT_EQ(r.Render(f, 100, 30), "") << "nothing changed, nothing sent";

  // A cell changed: that cell alone.
  f.side.cells[2] = 'X';
  EXPECT_EQ(r.Render(f, 100, 30), "\x1b[1;82H" + AttrToSgr(0x1F) + "X\x1b[1;1H");

  // Given up: its rows are cleared from column 81 on.
  f.side.used = false;
  const std::string gone = r.Render(f, 100, 30);
  EXPECT_NE(gone.find("\x1b[1;81H\x1b[K"), std::string::npos) << gone;
  EXPECT_NE(gone.find("\x1b[30;81H\x1b[K"), std::string::npos) << gone;
  EXPECT_EQ(r.Render(f, 100, 30), "");
}

}  // namespace
}  // namespace zelmor
