/*
 * Tests for how keying speed turns into tick lengths. SetTiming derives the dot, dash,
 * element-space and letter-space tick counts from speed, dash weight and space ratio. AdjustSpeed
 * maps Ctrl-arrow, Ctrl-PgUp and PgDn, and Ctrl-F1 to F4 onto steps of speed, weight or ratio,
 * then recomputes the lengths. With its last argument true, it also draws the new value and puts
 * the log window's window, colour and cursor back.
 */
#include "logger/keyer/timing.h"

#include <gtest/gtest.h>

#include "tests/logger/keyer/keyer_fixture.h"

namespace zelmor::testing {
namespace {

// Extended key codes that serve as the speed keys in the cases below.
constexpr KeyCode kCtrlLeft = Ext(0x73), kCtrlRight = Ext(0x74), kCtrlPgDn = Ext(0x76), kCtrlPgUp = Ext(0x84);

class TimingTest : public KeyerTest {
 protected:
  // Groups the four tick counts so that a whole case is checked by one comparison.
  struct Lengths {
    int dot, dash, space, letter;
    bool operator==(const Lengths&) const = default;
  };
  Lengths Now() {
    return {keyer().DotTicks, keyer().DashTicks, keyer().ElementSpaceTicks, keyer().LetterSpaceTicks};
  }
};

// The cases fit these rules: dot = 200 / speed, and dash = weight / speed truncated. Element space
// = 140 × ratio / speed, rounded. Letter space equals the dash. For example, 22 wpm with weight
// 1200 and ratio 1.5 gives 200/22 = 9, 1200/22 = 54.5, truncated to 54, and 210/22 ≈ 9.5, rounded
// to 10.
TEST_F(TimingTest, TheFourLengthsFollowSpeedWeightAndRatio) {
  const struct {
    std::uint8_t speed;
    std::uint16_t weight;
    double ratio;
    Lengths lengths;
  } cases[] = {{22, 600, 1.0, {9, 27, 6, 27}},  {44, 600, 1.0, {4, 13, 3, 13}}, {10, 600, 1.0, {20, 60, 14, 60}},
               {32, 600, 1.0, {6, 18, 4, 18}},  {22, 1200, 1.5, {9, 54, 10, 54}}, {40, 400, 0.6, {5, 10, 2, 10}},
               {28, 600, 1.0, {7, 21, 5, 21}}};  // 140/28 = 5 exactly; halves round away from zero
  for (const auto& c : cases) {
    keyer().DashWeight = c.weight;
    keyer().SpaceRatio = c.ratio;
    SetTiming(logger_, c.speed);
    EXPECT_EQ(Now(), c.lengths) << int(c.speed);
  }
}

TEST_F(TimingTest, HalvesOfTheElementSpaceRoundAwayFromZero) {
  keyer().SpaceRatio = 1.0;
  SetTiming(logger_, 56);  // 140 / 56 = 2.5
  EXPECT_EQ(keyer().ElementSpaceTicks, 3);
}

TEST_F(TimingTest, ASpeedOfZeroIsRefusedAndTheLengthsStay) {
  SetTiming(logger_, 30);
  const Lengths before = Now();
  SetTiming(logger_, 0);
  // A speed of zero leaves all four lengths as they were before the call.
  EXPECT_EQ(Now(), before);
}

TEST_F(TimingTest, TheSpeedKeysStepWithinTenToFortyFour) {
  const struct {
    std::uint8_t from;
    KeyCode key;
    std::uint8_t to;
  } cases[] = {{22, kCtrlRight, 24}, {44, kCtrlRight, 44}, {43, kCtrlRight, 45}, {45, kCtrlRight, 45},
               {22, kCtrlLeft, 20},  {10, kCtrlLeft, 10},  {11, kCtrlLeft, 9},    {9, kCtrlLeft, 9},
               {40, kCtrlPgUp, 44},  {34, kCtrlPgUp, 44},  {35, kCtrlPgUp, 44},  {24, kCtrlPgUp, 34},
               {22, kCtrlPgDn, 12},  {19, kCtrlPgDn, 10},  {20, kCtrlPgDn, 10},  {30, kCtrlPgDn, 20}};
  for (const auto& c : cases) {
    keyer().CwSpeed = c.from;
    AdjustSpeed(logger_, c.key, false);
    EXPECT_EQ(keyer().CwSpeed, c.to) << int(c.from);
    EXPECT_EQ(keyer().DotTicks, 200 / c.to);
  }
}

TEST_F(TimingTest, AnOddSpeedFromASetupFileStepsOddUpTo45) {
  // An odd speed keeps its parity: it climbs 25, 27 … 45, then stays at 45.
  keyer().CwSpeed = 23;
  std::vector<int> seen;
  for (int i = 0; i < 14; ++i) {
    AdjustSpeed(logger_, kCtrlRight, false);
    seen.push_back(keyer().CwSpeed);
  }
  EXPECT_EQ(seen, (std::vector<int>{25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 45, 45, 45}));
}

TEST_F(TimingTest, TheDashWeightStepsBy25Between400And1200) {
  // Forty steps of 25 span 1000, more than the 800 between the limits, so each loop reaches its
  // limit. The dash becomes 1200 / 22 = 54 ticks.
  for (int i = 0; i < 40; ++i) AdjustSpeed(logger_, keys::CtrlF(1), false);
  EXPECT_EQ(keyer().DashWeight, 1200);
  EXPECT_EQ(keyer().DashTicks, 1200 / 22);
  for (int i = 0; i < 40; ++i) AdjustSpeed(logger_, keys::CtrlF(2), false);
  EXPECT_EQ(keyer().DashWeight, 400);
}

TEST_F(TimingTest, TheSpaceRatioReachesExactly06To15InTenths) {
  std::vector<double> up, down;
  for (int i = 0; i < 8; ++i) {
    AdjustSpeed(logger_, keys::CtrlF(3), false);
    up.push_back(keyer().SpaceRatio);
  }
  for (int i = 0; i < 12; ++i) {
    AdjustSpeed(logger_, keys::CtrlF(4), false);
    down.push_back(keyer().SpaceRatio);
  }
  // Exact equality on doubles means each stepped value must equal its literal, such as 1.1, with
  // no rounding error carried over from earlier steps.
  EXPECT_EQ(up, (std::vector<double>{1.1, 1.2, 1.3, 1.4, 1.5, 1.5, 1.5, 1.5}));
  EXPECT_EQ(down, (std::vector<double>{1.4, 1.3, 1.2, 1.1, 1.0, 0.9, 0.8, 0.7, 0.6, 0.6, 0.6, 0.6}));
}

// A ratio of exactly 0.6 from a setup file is not below the limit: Ctrl-F4
// takes it to 0.5, which goes no lower; the 0.6 reached by stepping stays.
TEST_F(TimingTest, AFilesRatioOfExactly06StepsDownOnce) {
  keyer().SpaceRatio = 0.6;
  AdjustSpeed(logger_, keys::CtrlF(4), false);
  EXPECT_DOUBLE_EQ(keyer().SpaceRatio, 0.5);
  AdjustSpeed(logger_, keys::CtrlF(4), false);
  EXPECT_DOUBLE_EQ(keyer().SpaceRatio, 0.5);
}

TEST_F(TimingTest, ARatioBetweenTheTenthsIsComparedAsItIs) {
  // The limit is checked against the value before the step, so a ratio off the tenths can end past
  // the limit: 0.65 goes to 0.55 and 1.45 goes to 1.55.
  keyer().SpaceRatio = 0.65;
  AdjustSpeed(logger_, keys::CtrlF(4), false);
  EXPECT_DOUBLE_EQ(keyer().SpaceRatio, 0.55);
  AdjustSpeed(logger_, keys::CtrlF(4), false);
  EXPECT_DOUBLE_EQ(keyer().SpaceRatio, 0.55);
  keyer().SpaceRatio = 1.45;
  AdjustSpeed(logger_, keys::CtrlF(3), false);
  EXPECT_DOUBLE_EQ(keyer().SpaceRatio, 1.55);
}

TEST_F(TimingTest, AKeyDiscardsWhatIsTypedAheadAndRestoresTheBaseTiming) {
  // With a step of 10, the '+' in the queue keys at 32 wpm, so the dot drops from 200/22 = 9 to
  // 200/32 = 6 ticks while CwSpeed itself stays at 22.
  logger_.contest.QrqStep = 10;
  Queue("+E");
  KeyerTicks(2);
  ASSERT_EQ(keyer().DotTicks, 6);
  console_.Type("abc");
  AdjustSpeed(logger_, Ext(0x3B), false);  // not a speed key: no change, still recomputed
  EXPECT_EQ(console_.PendingKeys(), 0u);
  EXPECT_EQ(keyer().DotTicks, 9);
  EXPECT_EQ(keyer().CwSpeed, 22);
}

// Each test starts in the log window with attribute 0x2F and the cursor at column 14, row 3. After
// drawing, the window, the background half of the attribute and the cursor position must all be
// back.
class SpeedDisplayTest : public TimingTest {
 protected:
  SpeedDisplayTest() {
    screen().SetWindow(kQsoWindow);
    screen().SetTextAttr(0x2F);
    screen().GotoXY(14, 3);
  }
  void ExpectBackInTheLogWindow() {
    EXPECT_EQ(screen().Window(), kQsoWindow);
    EXPECT_EQ(screen().TextAttr() >> 4, 2);
    EXPECT_EQ(screen().WhereX(), 14);
    EXPECT_EQ(screen().WhereY(), 3);
  }
};

TEST_F(SpeedDisplayTest, TheSpeedShowsInTheSettingsPanel) {
  AdjustSpeed(logger_, kCtrlRight, true);
  // The speed is drawn at column 47, row 6, with a trailing space that clears a third digit left
  // over from an earlier value.
  EXPECT_EQ(screen().TextAt(47, 6, 3), "24 ");
  EXPECT_EQ(screen().AttrAt(47, 6), 0x4F);
  ExpectBackInTheLogWindow();
}

TEST_F(SpeedDisplayTest, TheRatiosShowInTheirOwnWindows) {
  AdjustSpeed(logger_, keys::CtrlF(1), true);
  EXPECT_EQ(screen().TextAt(35, 22, 22), " Dot / dash ratio    :");
  EXPECT_EQ(screen().TextAt(35, 23, 18), "          1 : 3.13");
  EXPECT_EQ(screen().AttrAt(60, 23), 0x6F);
  ExpectBackInTheLogWindow();
  AdjustSpeed(logger_, keys::CtrlF(4), true);
  EXPECT_EQ(screen().TextAt(35, 24, 22), " Dot / space ratio   :");
  // One Ctrl-F4 from the starting ratio of 1.0 shows 0.90, in its own window at rows 24 and 25.
  EXPECT_EQ(screen().TextAt(35, 25, 18), "          1 : 0.90");
  EXPECT_EQ(screen().AttrAt(35, 25), 0x7F);
  ExpectBackInTheLogWindow();
}

TEST_F(SpeedDisplayTest, WithoutShowNothingIsDrawn) {
  // Takes the top row and both ratio windows, the places a shown value would land, for comparison
  // afterwards.
  const std::string before = screen().TextAt(1, 1, 80) + screen().TextAt(35, 22, 26);
  AdjustSpeed(logger_, kCtrlRight, false);
  AdjustSpeed(logger_, keys::CtrlF(1), false);
  EXPECT_EQ(screen().TextAt(1, 1, 80) + screen().TextAt(35, 22, 26), before);
}

}  // namespace
}  // namespace zelmor::testing
