/*
 * Tests LineInput, a one-line field editor placed at a window position with a width and initial
 * text. Table cases feed key sequences and check the returned text and that every scripted key was
 * consumed. Screen tests check the bar: text in the current attribute, filler cells coloured from
 * its background, and a marker cell after the text. Burst cases check that an extended key also
 * discards the keys typed ahead with it.
 */
#include "lib/ui/line_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lib/console/clock.h"
#include "lib/console/scripted_console.h"
#include "tests/lib/ui/burst_console.h"

namespace zelmor {
namespace {

using namespace keys;
// Character code the unused part of the field is painted with.
constexpr std::uint8_t kBlock = 219;

// One table row: starting text, field width, keys pressed and the text LineInput must return; name
// becomes the test name through the lambda at instantiation.
struct EditCase {
  const char* name;
  const char* initial;
  int width;
  std::vector<KeyCode> keys;
  const char* expected;
};
// Prints only the name, so a failing case is reported by its name.
std::ostream& operator<<(std::ostream& os, const EditCase& c) { return os << c.name; }

class LineInputKeys : public testing::TestWithParam<EditCase> {};

TEST_P(LineInputKeys, GivesTheEditedText) {
  const EditCase& c = GetParam();
  FixedClock clock;
  ScriptedConsole console(clock);
  for (KeyCode k : c.keys) console.Press(k);
  EXPECT_EQ(LineInput(console, 5, 3, c.width, c.initial), c.expected);
  // Each case ends with Enter or Esc, and every key up to and including it must have been read.
  EXPECT_EQ(console.PendingKeys(), 0u);
}

KeyCode K(char ch) { return static_cast<KeyCode>(ch); }

// The first key decides the mode: Enter keeps the initial text, a printable or control code
// replaces it, Backspace only switches to editing it. While editing, control codes are ignored and
// a full field drops its oldest character, so "ABCDE" in width 3 gives "CDE". Esc always gives "".
INSTANTIATE_TEST_SUITE_P(
    Cases, LineInputKeys,
    testing::Values(
        EditCase{"EnterFirstKeepsInitial", "SP5", 10, {kEnter}, "SP5"},
        EditCase{"TypingReplacesInitial", "SP5", 10, {K('X'), kEnter}, "X"},
        EditCase{"FirstBackspaceOnlyStartsEditing", "SP5", 10, {kBackspace, kBackspace, K('Q'), kEnter}, "SPQ"},
        EditCase{"EscFirst", "SP5", 10, {kEsc}, ""},
        EditCase{"EscAfterEditing", "SP5", 10, {kBackspace, K('A'), kEsc}, ""},
        EditCase{"EscAfterReplacing", "SP5", 10, {K('A'), K('B'), kEsc}, ""},
        EditCase{"BackspaceOnEmptyDoesNothing", "AB", 10, {kBackspace, kBackspace, kBackspace, kBackspace, K('C'), kEnter}, "C"},
        EditCase{"FullFieldKeepsTheLastTyped", "", 3, {K('A'), K('B'), K('C'), K('D'), K('E'), kEnter}, "CDE"},
        EditCase{"ControlCodeFirstReplacesInitial", "SP5", 10, {kTab, K('A'), kEnter}, "\tA"},
        EditCase{"ControlCodeWhileEditingIsIgnored", "SP5", 10, {kBackspace, kTab, K('1'), kEnter}, "SP51"},
        EditCase{"HighCharactersAreText", "", 10, {K('A'), 0xE9, kEnter}, "A\xE9"}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(LineInput, ShowsTextAndMarkerOnTheBarWhileEditing) {
  FixedClock clock;
  ScriptedConsole console(clock);
  Screen& s = console.screen();
  s.SetWindow(11, 5, 60, 10);
  s.SetTextAttr(0x1E);  // yellow on blue: a blue bar
  console.Type("K3");
  // "K3" is typed with no Enter, so the script runs out inside LineInput and the throw leaves the
  // half-edited field on screen to inspect.
  EXPECT_THROW(LineInput(console, 5, 3, 10, "SP5"), ScriptEnded);

  // Window (11,5): the field starts at absolute (15,7) and is 11 cells wide.
  EXPECT_EQ(s.TextAt(15, 7, 3), "K3_");
  // Typed text and the marker after it take the current text attribute.
  EXPECT_EQ(s.AttrAt(15, 7), 0x1E);
  EXPECT_EQ(s.AttrAt(17, 7), 0x1E);
  // Cells 18..25 are filler drawn in the text attribute's background (1) as foreground on
  // background 0, so 0x1E gives 0x01.
  for (int col = 18; col <= 25; ++col) {
    EXPECT_EQ(s.CharAt(col, 7), kBlock) << col;
    EXPECT_EQ(s.AttrAt(col, 7), 0x01) << col;
  }
  // Column 26 lies past the width + 1 cells of the field and is never written.
  EXPECT_EQ(s.CharAt(26, 7), ' ');
}

TEST(LineInput, LeavesTheResultOnTheBarWithoutTheMarker) {
  FixedClock clock;
  ScriptedConsole console(clock);
  Screen& s = console.screen();
  s.SetTextAttr(0x2F);
  console.Type("ABCDE\r");
  EXPECT_EQ(LineInput(console, 4, 2, 3, "SP5"), "CDE");
  EXPECT_EQ(s.TextAt(4, 2, 3), "CDE");
  // Width 3 at column 4 spans cells 4..7: the result fills 4..6 in 0x2F.
  EXPECT_EQ(s.AttrAt(6, 2), 0x2F);
  EXPECT_EQ(s.CharAt(7, 2), kBlock) << "the marker's cell is bar again";
  // The filler takes the background of 0x2F, so it is 0x02.
  EXPECT_EQ(s.AttrAt(7, 2), 0x02);
  EXPECT_EQ(s.CharAt(8, 2), ' ');
}

TEST(LineInput, EscLeavesAnEmptyBar) {
  FixedClock clock;
  ScriptedConsole console(clock);
  Screen& s = console.screen();
  s.SetTextAttr(0x4F);
  console.Press(kEsc);
  EXPECT_EQ(LineInput(console, 1, 1, 4, "SP5"), "");
  // Width 4 gives five filler cells, 1..5, with no text left in them.
  EXPECT_EQ(s.TextAt(1, 1, 5), std::string(5, static_cast<char>(kBlock)));
  EXPECT_EQ(s.CharAt(6, 1), ' ');
}

// Keys in one burst are typed ahead; a later burst is typed after the
// program has caught up.
struct SwallowCase {
  const char* name;
  std::vector<BurstConsole::Burst> bursts;
  const char* expected;
};
std::ostream& operator<<(std::ostream& os, const SwallowCase& c) { return os << c.name; }

class LineInputSwallows : public testing::TestWithParam<SwallowCase> {};

TEST_P(LineInputSwallows, ExtendedKeysAndTheirTypeAhead) {
  const SwallowCase& c = GetParam();
  FixedClock clock;
  BurstConsole console(clock, c.bursts);
  // An extended key swallows the rest of its own burst. For example, {Up, Z, Z} then {Q, Enter}
  // starts editing "SP5" and appends only Q, giving "SP5Q"; in {F1, Y, Backspace}, neither Y nor
  // Backspace takes effect.
  EXPECT_EQ(LineInput(console, 1, 1, 10, "SP5"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineInputSwallows,
    testing::Values(
        // As the first key an arrow keeps the initial text for editing.
        SwallowCase{"ArrowFirst", {{kUp, K('Z'), K('Z')}, {K('Q'), kEnter}}, "SP5Q"},
        SwallowCase{"FunctionKeyWhileEditing", {{K('A')}, {F(1), K('Y'), kBackspace}, {K('B'), kEnter}}, "AB"},
        // The scan code of F3 is 0x3D, '=': it must not reach the text.
        SwallowCase{"ScanCodeIsNotText", {{kBackspace}, {F(3)}, {kEnter}}, "SP5"}),
    [](const testing::TestParamInfo<SwallowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelmor
