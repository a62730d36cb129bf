/*
 * Tests ReadKeyCode and FlushKeyboard against scripted consoles: ordinary and high bytes read as
 * their own value, extended keys as one code built from their scan code, and flushing drops only
 * the keys already waiting in the current burst.
 */
#include "lib/ui/keyboard.h"

#include <gtest/gtest.h>

#include "lib/console/clock.h"
#include "lib/console/scripted_console.h"
#include "tests/lib/ui/burst_console.h"

namespace zelmor {
namespace {

TEST(ReadKeyCode, OrdinaryKeysAreTheirCodeExtendedKeysTheScanCodeTimes256) {
  FixedClock clock;
  ScriptedConsole console(clock);
  console.Type("a\r");
  console.Press(keys::kUp, keys::kDown, keys::F(1));
  console.Type("\xE9");
  EXPECT_EQ(ReadKeyCode(console), 'a');
  EXPECT_EQ(ReadKeyCode(console), 13);
  // Each extended key comes back as a single code, its scan code times 256, e.g. 0x48 * 256 =
  // 0x4800; the next read is already the following key.
  EXPECT_EQ(ReadKeyCode(console), 0x4800);
  EXPECT_EQ(ReadKeyCode(console), 0x5000);
  EXPECT_EQ(ReadKeyCode(console), 0x3B00);
  EXPECT_EQ(ReadKeyCode(console), 0xE9);
}

TEST(FlushKeyboard, DiscardsOnlyWhatIsWaiting) {
  FixedClock clock;
  BurstConsole console(clock, {{'x', keys::kUp, 'y'}, {'z'}});
  // Only the first burst is waiting, so this drops 'x', the extended Up and 'y', but not 'z',
  // which arrives in the later burst.
  FlushKeyboard(console);
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_EQ(ReadKeyCode(console), 'z');
  FlushKeyboard(console);  // nothing waiting: returns without reading
  // The script is exhausted by now, so a further read throws ScriptEnded.
  EXPECT_THROW(ReadKeyCode(console), ScriptEnded);
}

}  // namespace
}  // namespace zelmor
