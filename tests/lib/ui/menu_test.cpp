/*
 * Tests MenuPick and MenuPickKeep on a four-item menu drawn inside a window. Each key sequence
 * runs through both functions. In the cases shown they differ only on Esc: MenuPick returns
 * kMenuEscaped and MenuPickKeep returns the initial item. Both must leave screen memory exactly as
 * it was drawn. Further tests check the extent and attribute of the highlight, the cursor being
 * hidden while picking, and how LetterIndex folds case for hot-key letters.
 */
#include "lib/ui/menu.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lib/console/clock.h"
#include "lib/console/scripted_console.h"

namespace zelmor {
namespace {

using namespace keys;

KeyCode K(char ch) { return static_cast<KeyCode>(ch); }

// Four items on rows 2..5 of a window at (21,6); the menu spans x 2..12,
// so the bar covers window columns 2..11.
struct MenuScreen {
  FixedClock clock;
  ScriptedConsole console{clock};
  Screen& s = console.screen();
  ScreenMemory before{};

  // Clears the window in 0x07 and writes the items at window column 3, rows 2..5.
  MenuScreen() {
    s.SetWindow(21, 6, 50, 15);
    s.SetTextAttr(0x07);
    s.ClrScr();
    const char* items[] = {"A. ALPHA", "B. BRAVO", "C. CHARLIE", "D. DELTA"};
    for (int i = 0; i < 4; ++i) s.WriteAttr(3, 2 + i, items[i], 0x07);
    // Snapshot taken after drawing, so each test can demand the unhighlighted menu back.
    before = s.Memory();
  }
  void Press(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) console.Press(k);
  }
  // 0x40 supplies the bar's background: highlighted cells read 0x47 over the 0x07 text. "ABCD"
  // gives one hot letter per item, in item order.
  int Pick(int initial) { return MenuPick(console, 2, 2, 12, 5, initial, 0x40, "ABCD"); }
  int PickKeep(int initial) { return MenuPickKeep(console, 2, 2, 12, 5, initial, 0x40, "ABCD"); }
  // Absolute row of an item.
  static int Row(int item) { return 6 + 1 + item; }
};

struct PickCase {
  const char* name;
  int initial;
  std::vector<KeyCode> keys;
  int pick;  // MenuPick's result
  int keep;  // MenuPickKeep's result
};
std::ostream& operator<<(std::ostream& os, const PickCase& c) { return os << c.name; }

class MenuKeys : public testing::TestWithParam<PickCase> {};

// Each function gets a fresh MenuScreen, because the first run consumes the scripted keys.
TEST_P(MenuKeys, PickAndPickKeep) {
  const PickCase& c = GetParam();
  {
    MenuScreen m;
    m.Press(c.keys);
    EXPECT_EQ(m.Pick(c.initial), c.pick);
    EXPECT_EQ(m.console.PendingKeys(), 0u);
    EXPECT_EQ(m.s.Memory(), m.before) << "the highlight is removed at the end";
  }
  {
    MenuScreen m;
    m.Press(c.keys);
    EXPECT_EQ(m.PickKeep(c.initial), c.keep);
    EXPECT_EQ(m.s.Memory(), m.before);
  }
}

// Down and Up stop at the ends instead of wrapping. A letter moves the bar without ending the pick
// ('d' goes to item 3, then Up to 2). Left, F1 and letters with no item are ignored. A negative
// initial starts at item 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeys,
    testing::Values(
        PickCase{"EnterTakesInitial", 1, {kEnter}, 1, 1},
        PickCase{"DownStopsAtTheLastItem", 1, {kDown, kDown, kDown, kEnter}, 3, 3},
        PickCase{"UpStopsAtTheFirstItem", 2, {kUp, kUp, kUp, kEnter}, 0, 0},
        PickCase{"LetterMovesWithoutEnding", 1, {K('A'), kEnter}, 0, 0},
        PickCase{"LowerCaseLetter", 0, {K('d'), kUp, kEnter}, 2, 2},
        PickCase{"UnknownKeysChangeNothing", 1, {K('z'), K('1'), kLeft, F(1), kEnter}, 1, 1},
        PickCase{"EscAtOnce", 1, {kEsc}, kMenuEscaped, 1},
        PickCase{"EscAfterMoving", 1, {kDown, K('A'), kEsc}, kMenuEscaped, 1},
        PickCase{"NegativeInitialStartsAtTheTop", -1, {kDown, kEnter}, 1, 1}),
    [](const testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST(MenuPick, HighlightsTheSelectedRowUpToButNotIncludingX2) {
  MenuScreen m;
  m.Press({kDown, kDown});
  // Two Downs from item 0 select item 2; the script ends before Enter, so the highlight is still
  // on screen.
  EXPECT_THROW(m.Pick(0), ScriptEnded);

  EXPECT_TRUE(m.s.GetCursorShape().Hidden());
  const int row = MenuScreen::Row(2);
  // Column 21 is window column 1, left of the bar; 22..31 are window columns 2..11.
  EXPECT_EQ(m.s.AttrAt(21, row), 0x07);
  for (int col = 22; col <= 31; ++col) EXPECT_EQ(m.s.AttrAt(col, row), 0x47) << col;
  EXPECT_EQ(m.s.AttrAt(32, row), 0x07) << "x2 is outside the bar";
  // The item text starts at window column 3 and is untouched by highlighting.
  EXPECT_EQ(m.s.TextAt(23, row, 10), "C. CHARLIE");
  for (int item : {0, 1, 3}) EXPECT_EQ(m.s.AttrAt(22, MenuScreen::Row(item)), 0x07) << item;
}

TEST(MenuPick, ShowsTheCursorAgainWhenDone) {
  MenuScreen m;
  m.Press({kEnter});
  m.Pick(0);
  // The cursor is hidden during the pick (see the test above) and must be visible again once it
  // returns.
  EXPECT_FALSE(m.s.GetCursorShape().Hidden());
}

struct LetterCase {
  const char* letters;
  char ch;
  int expected;
};
std::ostream& operator<<(std::ostream& os, const LetterCase& c) {
  return os << '"' << c.letters << "\" '" << c.ch << "'";
}

class LetterIndexCases : public testing::TestWithParam<LetterCase> {};

TEST_P(LetterIndexCases, FindsTheUpperCasedLetter) {
  const LetterCase& c = GetParam();
  EXPECT_EQ(LetterIndex(c.letters, c.ch), c.expected);
}

// LetterIndex returns the 1-based position of the first match and 0 when nothing matches. For
// example, "ABAD" with 'a' gives 1, and digits match as they are, so '2' in "12" gives 2.
INSTANTIATE_TEST_SUITE_P(Cases, LetterIndexCases,
                         testing::Values(LetterCase{"ABCD", 'A', 1}, LetterCase{"ABCD", 'c', 3},
                                         LetterCase{"ABCD", 'E', 0}, LetterCase{"ABAD", 'a', 1},
                                         LetterCase{"AB", '\r', 0}, LetterCase{"", 'A', 0},
                                         // Only a..z are upper-cased: '{' is not '['.
                                         LetterCase{"[", '{', 0}, LetterCase{"12", '2', 2}));

}  // namespace
}  // namespace zelmor
