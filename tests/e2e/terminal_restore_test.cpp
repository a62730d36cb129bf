// Every way out of a full-screen program leaves the terminal as it found it:
// the demo program runs on a pseudo-terminal this test owns, enters the
// console, and then is killed, fails, crashes or is suspended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "tests/support/pty_program.h"

namespace zelmor {
namespace {

using namespace std::chrono_literals;

constexpr char kEnterAltScreen[] = "\x1b[?1049h";
constexpr char kLeaveAltScreen[] = "\x1b[?1049l";

using testing::ModesOf;
using testing::PtyProgram;

// The demo program on a fresh pseudo-terminal.
class DemoOnPty : public PtyProgram {
 public:
  DemoOnPty(const char* mode, bool ownSession, const Env& env = {})
      : PtyProgram({ZELMOR_CONSOLE_DEMO, mode}, env, "", ownSession) {}

  bool Ready() {
    return ReadUntil([this] {
      return Output().find("READY") != std::string::npos && (Now().c_lflag & ICANON) == 0;
    });
  }
};

struct ExitCase {
  const char* what;
  const char* mode;     // the demo's mode
  int sendSignal;       // sent once the console is up; 0 for none
  int exitStatus;       // expected exit status, or -1 when it dies of a signal
  int dyingSignal;      // the signal it dies of
  const char* message;  // expected on the terminal after the restore, or nullptr
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.what; }

class TerminalRestore : public ::testing::TestWithParam<ExitCase> {};

TEST_P(TerminalRestore, TerminalIsBackInItsNormalMode) {
  const ExitCase& c = GetParam();
  DemoOnPty demo(c.mode, true);
  ASSERT_NE(ModesOf(demo.Before()).lflag & ICANON, 0u) << "a new pty starts cooked";
  if (c.sendSignal) {
    ASSERT_TRUE(demo.Ready()) << "the console never came up; output: " << demo.Output();
    ASSERT_EQ(::kill(demo.pid(), c.sendSignal), 0);
  }

  const auto status = demo.Wait();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  if (c.exitStatus >= 0) {
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), c.exitStatus);
  } else {
    ASSERT_TRUE(WIFSIGNALED(*status)) << "status " << *status;
    EXPECT_EQ(WTERMSIG(*status), c.dyingSignal) << "it must die of the signal itself";
  }

  EXPECT_EQ(ModesOf(demo.Now()), ModesOf(demo.Before()));
  const std::string& out = demo.Output();
  const std::size_t entered = out.find(kEnterAltScreen);
  const std::size_t left = out.rfind(kLeaveAltScreen);
  ASSERT_NE(entered, std::string::npos);
  ASSERT_NE(left, std::string::npos) << "the alternate screen was never left";
  EXPECT_GT(left, entered);
  EXPECT_NE(out.find("\x1b[?25h", entered), std::string::npos) << "cursor shown again";
  if (c.message) {
    const std::size_t at = out.find(c.message);
    ASSERT_NE(at, std::string::npos) << "output: " << out.substr(left);
    EXPECT_GT(at, left) << "the report must land on the normal screen";
  }
}

const std::string kRunTimeReport =
    std::string("console_demo: DEMO.LOG: write failed: ") + std::strerror(ENOSPC);

INSTANTIATE_TEST_SUITE_P(
    WaysOut, TerminalRestore,
    ::testing::Values(ExitCase{"SIGTERM", "wait", SIGTERM, -1, SIGTERM, nullptr},
                      ExitCase{"SIGHUP", "wait", SIGHUP, -1, SIGHUP, nullptr},
                      ExitCase{"SIGINT", "wait", SIGINT, -1, SIGINT, nullptr},
                      ExitCase{"RunTimeError", "runtime-error", 0, 1, 0, kRunTimeReport.c_str()},
                      ExitCase{"SIGSEGV", "crash", 0, -1, SIGSEGV, nullptr}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.what); });

TEST(TerminalSuspend, StopRestoresTheTerminalAndContinueTakesItBack) {
  DemoOnPty demo("wait", false);
  ASSERT_TRUE(demo.Ready()) << "output: " << demo.Output();
  const std::size_t firstEnter = demo.Output().find(kEnterAltScreen);

  ASSERT_EQ(::kill(demo.pid(), SIGTSTP), 0);
  const auto stopped = demo.Wait(true);
  ASSERT_TRUE(stopped.has_value()) << "the program did not stop";
  ASSERT_TRUE(WIFSTOPPED(*stopped));
  EXPECT_EQ(ModesOf(demo.Now()), ModesOf(demo.Before())) << "cooked while stopped";
  const std::size_t left = demo.Output().rfind(kLeaveAltScreen);
  ASSERT_NE(left, std::string::npos);
  EXPECT_GT(left, firstEnter);

  const std::size_t seen = demo.Output().size();
  ASSERT_EQ(::kill(demo.pid(), SIGCONT), 0);
  EXPECT_TRUE(demo.ReadUntil([&] {
    const std::size_t again = demo.Output().find(kEnterAltScreen, seen);
    return again != std::string::npos && demo.Output().find("READY", again) != std::string::npos &&
           (demo.Now().c_lflag & ICANON) == 0;
  })) << "raw mode, alternate screen and the screen itself come back";

  ASSERT_EQ(::kill(demo.pid(), SIGTERM), 0);
  const auto status = demo.Wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  EXPECT_EQ(ModesOf(demo.Now()), ModesOf(demo.Before()));
}

// The second line of defence: a termination the main thread never acts on
// (here it sleeps for ever) still releases the lines, from the tick thread,
// within a fraction of a second.
TEST(TerminationStall, TheTickThreadReleasesTheLinesWhenTheMainThreadDoesNotAct) {
  char dir[] = "/tmp/zelmor-stall-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string trace = std::string(dir) + "/trace.txt";
  DemoOnPty demo("stuck", true, {{"ZELMOR_TRACE", trace}});
  ASSERT_TRUE(demo.Ready()) << demo.Output();
  const auto traceText = [&] {
    std::string text;
    if (FILE* f = std::fopen(trace.c_str(), "r")) {
      char buf[512];
      while (const std::size_t n = std::fread(buf, 1, sizeof buf, f)) text.append(buf, n);
      std::fclose(f);
    }
    return text;
  };
  ASSERT_NE(traceText().find("KEY 1"), std::string::npos) << traceText();
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(demo.pid(), SIGTERM), 0);
  ASSERT_TRUE(demo.ReadUntil([&] { return traceText().find("KEY 0") != std::string::npos; }, 2000ms))
      << traceText();
  const auto took = std::chrono::steady_clock::now() - asked;
  EXPECT_LT(took, 1000ms);
  EXPECT_NE(traceText().find("PTT 0"), std::string::npos) << traceText();
  EXPECT_EQ(::kill(demo.pid(), 0), 0) << "the program still runs: the tick thread did it";
  std::remove(trace.c_str());
  ::rmdir(dir);
}

}  // namespace
}  // namespace zelmor
