/*
 * Tests ScreenSaver, which sets every attribute to zero, leaving characters in place. It then
 * drops a message one row per frame in a colour from 1 to 14, waiting between frames, until a key
 * is waiting, and then restores the screen. A key that is already waiting yields one frame, and
 * the key stays unread. FramesConsole records each Delay with a snapshot of screen memory and
 * reports a key once a set number of delays have passed, so each frame's position, colour and
 * delay can be checked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lib/console/scripted_console.h"
#include "lib/ui/screen_saver.h"

namespace zelmor {
namespace {

constexpr int kCells = kScreenCols * kScreenRows;

// A console whose key arrives after a set number of waits; every wait
// records the frame on screen at that moment.
class FramesConsole final : public Console {
 public:
  // KeyPressed turns true once framesBeforeKey delays have been recorded.
  FramesConsole(Clock& clock, std::size_t framesBeforeKey)
      : Console(clock), frames_before_key_(framesBeforeKey) {}
  bool KeyPressed() override { return delays.size() >= frames_before_key_; }
  std::uint8_t ReadKey() override { return 0; }
  void Delay(int ms) override {
    delays.push_back(ms);
    // The snapshot is taken at each wait, so it is the frame shown during that delay.
    frames.push_back(screen().Memory());
  }
  std::vector<int> delays;
  std::vector<ScreenMemory> frames;

 private:
  std::size_t frames_before_key_;
};

// Something on screen worth getting back: varied characters and colours.
void FillScreen(Screen& screen) {
  for (int row = 1; row <= kScreenRows; ++row) {
    screen.SetTextColor(row % 15 + 1);
    screen.SetTextBackground(row % 8);
    screen.GotoXY(1, row);
    screen.Write(std::string(row == kScreenRows ? 79 : 80, static_cast<char>('A' + row)));
  }
  // Leaves a non-default attribute, so the tests can check that ScreenSaver ends with kNormalAttr.
  screen.SetTextAttr(0x1E);
}

// Expected delay for a message at offset p, shorter further down the screen. For example, p = 1
// gives 2500 + 140 = 2640 ms, and p = 81 gives 30 + 140 = 170 ms.
int DelayAt(int p) { return 2500 / p + 140; }

// The visible run of a frame: the only cells with a non-zero attribute.
struct Visible {
  int first = -1, last = -1;
  std::uint8_t attr = 0;
  bool contiguous = true;
};

// Scans only attribute bytes: first and last are the first and last non-zero cells, and contiguous
// turns false on any gap or change of attribute.
Visible FindVisible(const ScreenMemory& mem) {
  Visible v;
  for (int cell = 0; cell < kCells; ++cell) {
    const std::uint8_t attr = mem[static_cast<std::size_t>(cell) * 2 + 1];
    if (attr == 0) continue;
    if (v.first < 0) {
      v.first = cell;
      v.attr = attr;
    } else if (cell != v.last + 1 || attr != v.attr) {
      v.contiguous = false;
    }
    v.last = cell;
  }
  return v;
}

// Reads len characters starting at 0-based cell first.
std::string CharsAt(const ScreenMemory& mem, int first, std::size_t len) {
  std::string s;
  for (std::size_t i = 0; i < len; ++i) s += static_cast<char>(mem[(first + i) * 2]);
  return s;
}

TEST(ScreenSaver, KeyAlreadyWaitingShowsOneFrameAndRestores) {
  FixedClock clock;
  ScriptedConsole console(clock);
  FillScreen(console.screen());
  const ScreenMemory before = console.screen().Memory();
  const auto version = console.screen().Version();
  console.Type("x");
  std::mt19937 random(7);
  const std::string message = "CQ CONTEST";

  ScreenSaver(console, message, random);

  ASSERT_EQ(console.Delays().size(), 1u);
  // With a 10-character message, p can be 1..69, so the single delay lies between DelayAt(69) =
  // 176 and DelayAt(1) = 2640.
  const int maxP = 79 - static_cast<int>(message.size());
  EXPECT_GE(console.Delays()[0], DelayAt(maxP));
  EXPECT_LE(console.Delays()[0], DelayAt(1));
  EXPECT_EQ(console.screen().Memory(), before);
  EXPECT_GT(console.screen().Version(), version);  // the terminal redraws
  // The waiting key ends the saver without being read.
  EXPECT_EQ(console.PendingKeys(), 1u);
  EXPECT_EQ(console.screen().TextAttr(), kNormalAttr);
}

TEST(ScreenSaver, FullWidthMessageAlwaysStartsAtTheSecondColumn) {
  FixedClock clock;
  // 60 frames cover more than two falls of kScreenRows rows.
  FramesConsole console(clock, 60);  // more than two falls
  const std::string message(78, '*');
  std::mt19937 random(1);

  ScreenSaver(console, message, random);

  ASSERT_EQ(console.delays.size(), 60u);
  for (std::size_t i = 0; i < console.delays.size(); ++i) {
    // A 78-character message leaves only p = 1 on the top row, so frame i sits kScreenCols * (i %
    // kScreenRows) cells further on.
    const int p = 1 + kScreenCols * static_cast<int>(i % kScreenRows);
    EXPECT_EQ(console.delays[i], DelayAt(p)) << "frame " << i;
    const Visible v = FindVisible(console.frames[i]);
    EXPECT_EQ(v.first, p + 1) << "frame " << i;
  }
}

struct FallCase {
  std::string message;
  unsigned seed;
};

class ScreenSaverFall : public ::testing::TestWithParam<FallCase> {};

TEST_P(ScreenSaverFall, MessageFallsRowByRowOverABlackScreen) {
  const auto& [message, seed] = GetParam();
  const int len = static_cast<int>(message.size());
  FixedClock clock;
  FramesConsole console(clock, 80);
  FillScreen(console.screen());
  const ScreenMemory before = console.screen().Memory();
  std::mt19937 random(seed);

  ScreenSaver(console, message, random);

  int previousP = 0;
  std::uint8_t previousAttr = 0;
  for (std::size_t i = 0; i < console.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const ScreenMemory& frame = console.frames[i];
    const Visible v = FindVisible(frame);
    ASSERT_TRUE(v.contiguous);
    const int p = v.first - 1;
    EXPECT_EQ(v.last, p + len);
    EXPECT_EQ(CharsAt(frame, v.first, message.size()), message);
    EXPECT_GE(v.attr, 1);
    EXPECT_LE(v.attr, 14);
    EXPECT_EQ(console.delays[i], DelayAt(p));
    // It is the same fall when a previous frame exists and one more row still fits on the screen;
    // otherwise a new fall has begun.
    if (previousP != 0 && previousP + kScreenCols <= kCells) {
      // Same fall: one row down, same colour; the row above keeps an
      // invisible copy of the message.
      EXPECT_EQ(p, previousP + kScreenCols);
      EXPECT_EQ(v.attr, previousAttr);
      // The previous row still holds the message characters, but with attribute 0.
      EXPECT_EQ(CharsAt(frame, previousP + 1, message.size()), message);
    } else {
      // A new fall starts on the top row, far enough left to fit.
      EXPECT_GE(p, 1);
      // A new fall starts at p between 1 and 79 - len, so a 77-character message can only start at
      // 1 or 2.
      EXPECT_LE(p, 79 - len);
    }
    if (i == 0) {
      // Only attributes are cleared: what was on screen is still there.
      for (int cell = 0; cell < kCells; ++cell) {
        if (cell >= v.first && cell <= v.last) continue;
        const auto at = static_cast<std::size_t>(cell) * 2;
        ASSERT_EQ(frame[at], before[at]) << "cell " << cell;
      }
    }
    previousP = p;
    previousAttr = v.attr;
  }
  // After the key, the screen is back exactly as FillScreen left it.
  EXPECT_EQ(console.screen().Memory(), before);
  EXPECT_EQ(console.screen().TextAttr(), kNormalAttr);
}

INSTANTIATE_TEST_SUITE_P(Messages, ScreenSaverFall,
                         ::testing::Values(FallCase{"Z", 3}, FallCase{"ZELMOR - press a key", 11},
                                           FallCase{std::string(77, '#'), 5}),
                         [](const auto& info) { return "Length" + std::to_string(info.param.message.size()); });

}  // namespace
}  // namespace zelmor
