// TerminalConsole on a pseudo-terminal: terminal modes, when the screen is
// drawn, and what signals do in the key loop.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/lib/console/pty_console.h"

namespace zelmor {
namespace {

using namespace std::chrono_literals;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(TerminalConsolePty, RawWhileRunningAndAsBeforeAfterwards) {
  testing::PtyConsole pty;
  termios raw{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &raw), 0);
  // Ctrl-C, Ctrl-S and Ctrl-D must arrive as keys, CR apart from LF.
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | INLCR), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  pty.WaitOutputQuiet();
  const std::string entered = pty.Output();
  EXPECT_NE(entered.find("\x1b[?1049h"), std::string::npos) << "alternate screen";
  EXPECT_NE(entered.find("\x1b[>4;1m"), std::string::npos) << "modified key reports";

  pty.EndConsole();
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
  EXPECT_NE(after.c_lflag & ICANON, 0u);
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  EXPECT_NE(after.c_lflag & ISIG, 0u);
  EXPECT_NE(after.c_oflag & OPOST, 0u);
  pty.WaitOutputQuiet();
  const std::string all = pty.Output();
  const std::size_t leave = all.rfind("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_GT(leave, all.rfind("\x1b[?1049h"));
  EXPECT_NE(all.find("\x1b[>4m", entered.size()), std::string::npos) << "modified keys reset";
}

TEST(TerminalConsolePty, KeyPollingInATightLoopDrawsAtMostEveryTwentyMilliseconds) {
  testing::PtyConsole pty;
  Screen& screen = pty.console().screen();
  screen.GotoXY(40, 12);  // keeps the final cursor move away from the top left corner
  pty.console().Present();
  pty.WaitOutputQuiet();
  pty.ClearOutput();

  // A job that changes the top left cell and polls the keyboard per step.
  const auto start = std::chrono::steady_clock::now();
  int steps = 0;
  while (std::chrono::steady_clock::now() - start < 200ms) {
    screen.WriteAttr(1, 1, std::string(1, static_cast<char>('0' + steps % 10)), 0x1E);
    EXPECT_FALSE(pty.console().KeyPressed());
    ++steps;
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  pty.WaitOutputQuiet();
  // Every frame that carries the changed cell starts by moving there.
  const std::size_t frames = Count(pty.Output(), "\x1b[1;1H");
  const auto maxFrames = static_cast<std::size_t>(elapsed / std::chrono::milliseconds(kKeyPollFrameMs)) + 1;
  EXPECT_LE(frames, maxFrames) << steps << " polls";
  EXPECT_GE(frames, 2u) << "the screen must still be drawn while the job runs";
  EXPECT_GT(steps, static_cast<int>(frames));
}

// A terminal that stops reading never blocks the program: frames it cannot
// take now are merged into the next, and once it reads again the screen it
// shows is the latest one.
TEST(TerminalConsolePty, AStalledTerminalNeverBlocksAndGetsTheLatestFrameAfterwards) {
  testing::PtyConsole pty;
  Screen& screen = pty.console().screen();
  pty.console().Present();
  pty.WaitOutputQuiet();
  ASSERT_EQ(::tcflow(pty.slave(), TCOOFF), 0);
  pty.ClearOutput();
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 400; ++frame) {
    // Whole screens of changes: far more than the terminal's buffer holds.
    for (int row = 1; row <= kScreenRows; ++row)
      screen.WriteAttr(1, row, std::string(kScreenCols, static_cast<char>('A' + frame % 26)),
                       static_cast<std::uint8_t>(0x10 + frame % 7));
    screen.WriteAttr(1, 1, "FRAME" + std::to_string(frame), 0x1E);
    pty.console().Present();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "a write waited for the terminal";
  ASSERT_EQ(::tcflow(pty.slave(), TCOON), 0);
  pty.console().Present();  // the rest of the held frame
  pty.WaitOutputQuiet(100);
  pty.console().Present();  // and then what changed meanwhile
  pty.WaitOutputQuiet(100);
  const std::string out = pty.Output();
  // Frame 399 is all 'J' (only the changed cells go out: "FRAME" stays).
  EXPECT_NE(out.find("399"), std::string::npos);
  EXPECT_NE(out.find(std::string(kScreenCols - 10, 'J')), std::string::npos);
  EXPECT_LT(out.size(), 3u * 400 * kScreenCols) << "held frames were merged, not queued";
}

TEST(TerminalConsolePty, ReadKeyDrawsTheScreenBeforeItWaits) {
  testing::PtyConsole pty;
  ASSERT_FALSE(pty.console().KeyPressed());  // just drew: the next poll would not
  pty.console().screen().WriteAttr(10, 5, "WAITING FOR A KEY", 0x1F);
  std::thread typist([&pty] {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (pty.Output().find("WAITING FOR A KEY") == std::string::npos && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(2ms);
    // The key tells whether the text was drawn while ReadKey waited.
    pty.Send(pty.Output().find("WAITING FOR A KEY") != std::string::npos ? "y" : "n");
  });
  const std::uint8_t key = pty.console().ReadKey();
  typist.join();
  EXPECT_EQ(key, 'y');
}

// A wait that follows other threads (WaitForInput) is an idle moment like
// ReadKey's: the idle work runs before it blocks, not only once a key came.
TEST(TerminalConsolePty, WaitingForInputRunsTheIdleWorkFirst) {
  testing::PtyConsole pty;
  std::atomic<int> idle{0};
  pty.console().SetIdleTask([&idle] { ++idle; });
  std::thread typist([&pty, &idle] {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (idle.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    // The key tells whether the idle work ran while the wait blocked.
    pty.Send(idle.load() > 0 ? "y" : "n");
  });
  EXPECT_TRUE(pty.console().WaitForInput());
  typist.join();
  ASSERT_TRUE(pty.console().KeyPressed());
  EXPECT_EQ(pty.console().ReadKey(), 'y');
}

TEST(TerminalConsolePty, WindowSizeChangeRedrawsEverything) {
  testing::PtyConsole pty;
  pty.console().screen().WriteAttr(1, 3, "REDRAWN", 0x4E);
  pty.console().Present();
  pty.WaitOutputQuiet();
  pty.ClearOutput();
  pty.console().Present();
  pty.WaitOutputQuiet(10);
  EXPECT_EQ(pty.Output().find("REDRAWN"), std::string::npos) << "an unchanged screen is not sent again";

  ASSERT_EQ(::raise(SIGWINCH), 0);
  pty.console().KeyPressed();  // the key loop takes the signal
  pty.console().Present();
  pty.WaitOutputQuiet();
  const std::string frame = pty.Output();
  EXPECT_NE(frame.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(frame.find("REDRAWN"), std::string::npos);
}

TEST(TerminalConsolePty, TerminationSignalsRunTheHandlerFromTheKeyLoop) {
  testing::PtyConsole pty;
  int got = 0;
  pty.console().SetTerminationHandler([&got](int sig) { got = sig; });
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    got = 0;
    ASSERT_EQ(::raise(sig), 0);
    EXPECT_EQ(got, 0) << "nothing runs inside the signal handler";
    pty.console().KeyPressed();
    EXPECT_EQ(got, sig);
  }
  // ReadKey wakes up for the signal while it waits.
  got = 0;
  std::thread killer([] {
    std::this_thread::sleep_for(20ms);
    ::kill(::getpid(), SIGTERM);
  });
  pty.console().SetTerminationHandler([&](int sig) {
    got = sig;
    pty.Send("q");
  });
  EXPECT_EQ(pty.console().ReadKey(), 'q');
  killer.join();
  EXPECT_EQ(got, SIGTERM);
}

}  // namespace
}  // namespace zelmor
