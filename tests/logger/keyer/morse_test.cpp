/*
 * Checks the Morse table and the timing the keyer produces, measured in keyer ticks from the
 * recorded key-down lengths and the gaps between them. At 22 WPM a dot is 200/22 = 9 ticks, a dash
 * 27 and an element space 6, so the gap inside a letter is 6 + 2 = 8. Further tests cover + and -
 * changing speed by QrqStep, markers and dropped bytes each costing one silent tick, which
 * characters are echoed, the sidetone, and keying through the parallel port.
 */
#include "logger/keyer/morse.h"

#include <gtest/gtest.h>

#include "logger/keyer/timing.h"
#include "tests/logger/keyer/keyer_fixture.h"

namespace zelmor::testing {
namespace {

// Lower case gives the capital's code, and the comma, the minus and % have no code at all.
TEST(MorseCodeTest, TheTableGivesTheInternationalCodes) {
  const struct {
    char ch;
    std::string_view code;
  } cases[] = {{'A', ".-"},    {'B', "-..."},   {'Q', "--.-"},   {'Z', "--.."},    {'0', "-----"},
               {'5', "....."}, {'9', "----."},  {'?', "..--.."}, {'=', "-...-"},  {'/', "-..-."},
               {'a', ".-"},    {'q', "--.-"},   {',', ""},       {'-', ""},       {'%', ""}};
  for (const auto& c : cases) EXPECT_EQ(MorseCode(c.ch), c.code) << c.ch;
}

class MorseTest : public KeyerTest {};

// Each E is down 9 ticks, and the 30 between them is the letter gap at 22 WPM.
TEST_F(MorseTest, AnEIsDownNinePeriodsThenThirtyUpBeforeTheNextCharacter) {
  Queue("EE");
  KeyUntilEmpty();
  EXPECT_EQ(DownLengths(), (std::vector<long>{9, 9}));
  EXPECT_EQ(Gaps(), (std::vector<long>{30}));
  EXPECT_EQ(Sent(), "EE");
}

TEST_F(MorseTest, KeyDownIsDotTicksAndGapsFollowTheTimingOfTheSpeed) {
  const struct {
    std::uint8_t speed;
    std::string_view text;
  } cases[] = {{22, "A A"}, {22, "AA"}, {44, "A A"}, {10, "AA"}, {30, "N I"}};
  for (const auto& c : cases) {
    SetTiming(logger_, c.speed);
    ClearRecording();
    Queue(c.text);
    KeyUntilEmpty();
    const Keyer& k = keyer();
    // The expected gaps come from the keyer's own fields: element space + 2 inside a letter,
    // letter space + 3 between letters, and a blank adds element space + 2 more.
    const long element = k.ElementSpaceTicks + 2, letter = k.LetterSpaceTicks + 3;
    const long word = c.text.size() == 3 ? k.ElementSpaceTicks + 2 : 0;
    const auto downs = DownLengths();
    // Every case keys two letters of two elements each, so four downs.
    ASSERT_EQ(downs.size(), 4u) << c.text;
    const std::string_view code = MorseCode(c.text[0]);
    EXPECT_EQ(downs[0], code[0] == '.' ? k.DotTicks : k.DashTicks) << c.text;
    EXPECT_EQ(downs[1], code[1] == '.' ? k.DotTicks : k.DashTicks) << c.text;
    EXPECT_EQ(Gaps(), (std::vector<long>{element, letter + word, element})) << c.text;
  }
}

TEST_F(MorseTest, TwoLettersAWithASpaceAreThirtyEightApartAndThirtyWithout) {
  Queue("A A");
  KeyUntilEmpty();
  EXPECT_EQ(DownLengths(), (std::vector<long>{9, 27, 9, 27}));
  // 38 = 30 + 8, because the blank adds an element space plus two to the letter gap.
  EXPECT_EQ(Gaps(), (std::vector<long>{8, 38, 8}));
  ClearRecording();
  Queue("AA");
  KeyUntilEmpty();
  EXPECT_EQ(Gaps(), (std::vector<long>{8, 30, 8}));
}

TEST_F(MorseTest, PlusKeysAtTheAcceleratedSpeedAndMinusGoesBack) {
  logger_.contest.QrqStep = 10;
  Queue("+A-A");
  KeyUntilEmpty();
  // 32 WPM: dot 6, dash 18, element space 4; then 22 WPM again.
  EXPECT_EQ(DownLengths(), (std::vector<long>{6, 18, 9, 27}));
  // After the accelerated A the gap is 18 + 3, the letter gap at 32 WPM, plus one tick for the -
  // marker.
  EXPECT_EQ(Gaps(), (std::vector<long>{6, 18 + 3 + 1, 8}));
  EXPECT_EQ(keyer().DotTicks, 9);
  EXPECT_EQ(keyer().DashTicks, 27);
  EXPECT_EQ(keyer().ElementSpaceTicks, 6);
  EXPECT_EQ(keyer().CwSpeed, 22);
}

// Without a -, the accelerated timing stays in the keyer fields while CwSpeed still reads 22: the
// + changes the timing, not the stored speed.
TEST_F(MorseTest, APlusWithoutMinusLeavesTheAcceleratedTiming) {
  logger_.contest.QrqStep = 10;
  Queue("+E");
  KeyUntilEmpty();
  EXPECT_EQ(keyer().DotTicks, 6);
  EXPECT_EQ(keyer().ElementSpaceTicks, 4);
  EXPECT_EQ(keyer().CwSpeed, 22);
}

TEST_F(MorseTest, AnAccelerationThatWrapsToSpeedZeroKeepsTheTiming) {
  keyer().CwSpeed = 200;
  logger_.contest.QrqStep = 56;  // 256 in eight bits is 0
  SetTiming(logger_, 200);
  const std::uint16_t dot = keyer().DotTicks;
  Queue("+E");
  KeyUntilEmpty();
  // The wrapped speed 0 is not applied, so the dot keeps its 200 WPM length.
  EXPECT_EQ(keyer().DotTicks, dot);
  EXPECT_EQ(DownLengths(), (std::vector<long>{dot}));
}

TEST_F(MorseTest, LowerCaseIsKeyedButOnlyCapitalsDigitsAndSlashAreEchoed) {
  // The characters a, ?, = and x are keyed but not echoed, and the blank neither sounds nor
  // echoes; the mark count equals the elements of the seven keyed characters.
  Queue("aA?=/9 x");
  KeyUntilEmpty();
  EXPECT_EQ(Sent(), "A/9");
  std::size_t elements = 0;
  for (char ch : std::string_view("aA?=/9x")) elements += MorseCode(ch).size();
  EXPECT_EQ(Marks().size(), elements);
}

TEST_F(MorseTest, MarkersAndDroppedBytesCostOneTickEachWithoutSound) {
  const long plain = [&] {
    Queue("EE");
    KeyUntilEmpty();
    return Gaps().at(0);
  }();
  // A comma, a minus, three commas and a control byte each add exactly their length in ticks to
  // the gap between the two E's, and key nothing.
  for (std::string_view between : {",", "-", ",,,", "\x01"}) {
    ClearRecording();
    Queue("E" + std::string(between) + "E");
    KeyUntilEmpty();
    ASSERT_EQ(Gaps().size(), 1u) << between;
    EXPECT_EQ(Gaps()[0], plain + static_cast<long>(between.size())) << between;
  }
}

TEST_F(MorseTest, TheCqEndMarkerRestartsTheLoopTimerAndIsNotKeyed) {
  keyer().CqLoopTimer = 400;
  // The marker after the E zeroes CqLoopTimer, and only the E's single mark is keyed.
  Queue(std::string("E") + kCqLoopEnd);
  KeyUntilEmpty();
  EXPECT_EQ(keyer().CqLoopTimer, 0);
  EXPECT_EQ(Marks().size(), 1u);
}

TEST_F(MorseTest, TheSidetoneSoundsWhileTheKeyIsDownAndOnlyWhenSwitchedOn) {
  Queue("E");
  KeyUntilEmpty();
  ASSERT_EQ(Marks().size(), 1u);
  // The tone turns on at 500 Hz on each key-down and off (0) on key-up, at the same ticks.
  EXPECT_EQ(rec_.tone, (std::vector<ToneEvent>{{Marks()[0].down, 500}, {Marks()[0].up, 0}}));

  ClearRecording();
  logger_.flags.SidetoneOn = false;
  Queue("E");
  KeyUntilEmpty();
  EXPECT_EQ(Marks().size(), 1u);
  EXPECT_TRUE(rec_.tone.empty());
}

TEST_F(MorseTest, AParallelPortKeysWithTheSameTiming) {
  // Binding LPT1 opens the "virtual" device, and A is keyed with the same 9 and 27 tick downs.
  BindKeyingPort(logger_, kLpt1);
  ClearRecording();
  Queue("A");
  KeyUntilEmpty();
  EXPECT_EQ(DownLengths(), (std::vector<long>{9, 27}));
  EXPECT_EQ(rec_.opened.back(), "virtual");
}

}  // namespace
}  // namespace zelmor::testing
