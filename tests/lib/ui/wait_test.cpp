/*
 * Tests that WaitMs waits through the console only for positive times: zero and negative times
 * record no delay, and other times are passed on unchanged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lib/console/scripted_console.h"
#include "lib/ui/wait.h"

namespace zelmor {
namespace {

TEST(WaitMs, WaitsThroughTheConsoleAndNotAtAllForZero) {
  FixedClock clock;
  ScriptedConsole console(clock);
  WaitMs(console, 0);
  WaitMs(console, -20);
  EXPECT_TRUE(console.Delays().empty());
  WaitMs(console, 1);
  WaitMs(console, 2640);
  EXPECT_EQ(console.Delays(), (std::vector<int>{1, 2640}));
}

}  // namespace
}  // namespace zelmor
