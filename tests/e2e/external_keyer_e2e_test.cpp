// The real logger keying through an external keyer: a real cwdaemon on a
// port of its own, and the WinKeyer emulator on a pseudo-terminal. F1 sends,
// Esc aborts, and every way out leaves the keyer with nothing queued (a
// WinKeyer cleared and closed).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "logger/core/contest_file.h"
#include "tests/logger/keyer/winkeyer_emulator.h"
#include "tests/support/peer_process.h"
#include "tests/support/pty_program.h"
#include "tests/support/stop_case.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"
#include "tests/support/trace_file.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ExternalKeyerE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("external-keyer-e2e");
    ContestData data = TestStation("CW");
    data.KeyingPort = 0x3F8 + 4;  // COM1: the lines the external keyer stands in for
    WriteFile(dir_ + "/TEST.PAR", ContestFileText(data));
    trace_ = dir_ + "/trace.txt";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<TmuxSession> Start(const std::string& keyer) {
    auto s = std::make_unique<TmuxSession>(
        BuiltProgram("zelmor") + " test", dir_,
        std::vector<std::pair<std::string, std::string>>{{"ZELMOR_COM1", com1_},
                                                         {"ZELMOR_TRACE", trace_},
                                                         {"ZELMOR_KEYER", keyer},
                                                         {"ZELMOR_COM2", ""},
                                                         {"ZELMOR_LPT1", ""}});
    EXPECT_TRUE(s->WaitForText("STATISTICS")) << s->Dump();
    return s;
  }
  // Waits until the trace holds `n` characters handed over.
  bool WaitForHanded(std::size_t n, int timeoutMs = 10000) {
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
      if (HandedText(ReadTrace(trace_)).size() >= n) return true;
      ::usleep(20'000);
    }
    return false;
  }
  bool WaitForTrace(const std::string& line, int timeoutMs = 3000) {
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
      const auto events = ReadTrace(trace_);
      if (!events.empty() && events.back().line == line) return true;
      ::usleep(20'000);
    }
    return false;
  }
  // No edge on the lines, no PC sidetone: the external keyer keys alone.
  void ExpectLinesIdle() {
    for (const TraceEvent& e : ReadTrace(trace_))
      EXPECT_TRUE(e.line != "KEY" && e.line != "TONE" && !(e.line == "PTT" && e.value == 1)) << e.line;
  }
  void Quit(TmuxSession& s) {
    s.SendKeys({"M-x"});
    ASSERT_TRUE(s.WaitForText("Are you sure ?"));
    s.Type("y");
    EXPECT_EQ(s.WaitForExit(), 0);
  }

  std::string dir_, trace_;
  std::string com1_ = "virtual";
};

TEST_F(ExternalKeyerE2e, CwdaemonSendsF1StopsOnEscAndHasNothingQueuedAfterQuit) {
  const std::string program = FindProgram("cwdaemon");
  if (program.empty()) GTEST_SKIP() << "cwdaemon is not installed (Debian package cwdaemon)";
  const int port = FreeLocalPort(SOCK_DGRAM);
  const std::string log = dir_ + "/cwdaemon.log";
  PeerProcess daemon;
  ASSERT_TRUE(daemon.Start({program, "-n", "-d", "null", "-x", "n", "-p", std::to_string(port), "-y", "i", "-f", log},
                           dir_ + "/cwdaemon.out"));
  for (int i = 0; i < 300 && FreeLocalPort(SOCK_DGRAM, port) != 0; ++i) ::usleep(10'000);

  auto s = Start("cwdaemon:127.0.0.1:" + std::to_string(port));
  EXPECT_TRUE(s->WaitForText("PORT CW   :   CWD")) << s->Dump();
  s->SendKeys({"F1"});
  ASSERT_TRUE(WaitForHanded(4)) << ReadFile(trace_);
  s->SendKeys({"Escape"});
  ASSERT_TRUE(WaitForTrace("ABORT")) << ReadFile(trace_);
  EXPECT_EQ(std::string("CQ SP DL1ABC DL1ABC").substr(0, HandedText(ReadTrace(trace_)).size()),
            HandedText(ReadTrace(trace_)));
  // Sent again and quit in the middle: the last word to the daemon is the abort.
  s->SendKeys({"F1"});
  ASSERT_TRUE(WaitForHanded(HandedText(ReadTrace(trace_)).size() + 3));
  Quit(*s);
  EXPECT_EQ(ReadTrace(trace_).back().line, "ABORT") << ReadFile(trace_);
  ExpectLinesIdle();
  daemon.Stop();  // its log is complete once it has ended
  const std::string said = ReadFile(log);
  const std::size_t lastAbort = said.rfind("requested aborting of message");
  ASSERT_NE(lastAbort, std::string::npos) << said;
  EXPECT_EQ(said.find("to be queued", lastAbort), std::string::npos) << "nothing queued after the abort";
}

class WinKeyerE2e : public ExternalKeyerE2e {
 protected:
  static bool EndsWithClose(const std::vector<std::uint8_t>& wire) {
    const std::vector<std::uint8_t> close = {0x0A, 0x00, 0x03};
    return wire.size() >= 3 && std::equal(close.begin(), close.end(), wire.end() - 3);
  }
  WinKeyerEmulator emulator_{/*charMs=*/60};
};

TEST_F(WinKeyerE2e, F1SendsEscClearsAndQuitClosesTheHost) {
  auto s = Start("winkeyer:" + emulator_.Device());
  EXPECT_TRUE(s->WaitForText("PORT CW   :   WK")) << s->Dump();
  ASSERT_TRUE(emulator_.HostOpen());
  s->SendKeys({"F1"});
  ASSERT_TRUE(emulator_.WaitFor([&] { return emulator_.Sent().size() >= 3; })) << emulator_.Sent();
  EXPECT_EQ(emulator_.Sent().substr(0, 3), "CQ ");
  s->SendKeys({"Escape"});
  ASSERT_TRUE(emulator_.WaitFor([&] { return emulator_.Clears() >= 1; }));
  EXPECT_TRUE(WaitForTrace("ABORT"));
  s->SendKeys({"F1"});
  ASSERT_TRUE(WaitForHanded(HandedText(ReadTrace(trace_)).size() + 2));
  Quit(*s);
  ASSERT_TRUE(emulator_.WaitFor([&] { return !emulator_.HostOpen(); }));
  EXPECT_TRUE(EndsWithClose(emulator_.Wire()));
  EXPECT_EQ(emulator_.Buffered(), 0u);
  ExpectLinesIdle();
}

TEST_F(WinKeyerE2e, SigtermInTheMiddleOfAMessageClearsAndClosesTheHost) {
  auto s = Start("winkeyer:" + emulator_.Device());
  ASSERT_TRUE(emulator_.HostOpen());
  s->SendKeys({"F1"});
  ASSERT_TRUE(emulator_.WaitFor([&] { return emulator_.Sent().size() >= 2; }));
  ::kill(s->PanePid(), SIGTERM);
  ASSERT_TRUE(emulator_.WaitFor([&] { return !emulator_.HostOpen(); })) << "no host close";
  EXPECT_TRUE(EndsWithClose(emulator_.Wire()));
  EXPECT_EQ(emulator_.Buffered(), 0u);
}

// A stop in the middle of a message: SIGTSTP releases on the way into the
// stop, SIGSTOP cannot be caught and is released at SIGCONT. Either way the
// keyer is cleared and closed before the program goes on, then taken up
// again: host open, set up, and the next message is sent. The logger runs on
// a pty of the test's own, so the test's SIGCONT is the only one (tmux goes
// on with a stopped pane at once); it leads a session of its own, so SIGTSTP
// does not really stop it (an orphaned group) and it goes on at once.
class WinKeyerStop : public WinKeyerE2e, public ::testing::WithParamInterface<StopCase> {
 protected:
  std::unique_ptr<PtyProgram> StartOnPty() {
    auto p = std::make_unique<PtyProgram>(
        std::vector<std::string>{BuiltProgram("zelmor"), "test"},
        PtyProgram::Env{{"ZELMOR_COM1", com1_},
                        {"ZELMOR_TRACE", trace_},
                        {"ZELMOR_KEYER", "winkeyer:" + emulator_.Device()},
                        {"ZELMOR_COM2", ""},
                        {"ZELMOR_LPT1", ""},
                        {"TERM", "xterm"}},
        dir_, true);
    EXPECT_TRUE(p->ReadUntilShown("STATISTICS", 15s)) << p->Output();
    return p;
  }
  static constexpr char kF1[] = "\x1bOP";
};

TEST_P(WinKeyerStop, ClearsTheKeyerAndTakesItUpAgain) {
  const StopCase& c = GetParam();
  auto p = StartOnPty();
  ASSERT_EQ(emulator_.HostOpens(), 1);
  p->Send(kF1);
  ASSERT_TRUE(p->ReadUntil([&] { return emulator_.Sent().size() >= 2; }, 5s)) << emulator_.Sent();
  const int clears = emulator_.Clears();
  const std::size_t wireBefore = emulator_.Wire().size();
  ASSERT_EQ(::kill(p->pid(), c.stop), 0);
  if (c.stops) {
    const auto stopped = p->Wait(true, 3s);
    ASSERT_TRUE(stopped && WIFSTOPPED(*stopped)) << "the program did not stop";
    p->Pause(300ms);
    ASSERT_EQ(::kill(p->pid(), SIGCONT), 0);
  }
  ASSERT_TRUE(p->ReadUntil([&] { return emulator_.HostOpens() == 2 && emulator_.HostOpen(); }, 5s))
      << "the keyer was not taken up again: " << emulator_.HostOpens() << " host opens";
  // Cleared and closed first, opened again after.
  const std::vector<std::uint8_t> wire = emulator_.Wire();
  const std::vector<std::uint8_t> clearAndClose = {0x0A, 0x00, 0x03};
  const auto released = std::search(wire.begin() + static_cast<std::ptrdiff_t>(wireBefore), wire.end(),
                                    clearAndClose.begin(), clearAndClose.end());
  ASSERT_NE(released, wire.end()) << "no clear and host close at the stop";
  const std::vector<std::uint8_t> open = {0x00, 0x02};
  EXPECT_NE(std::search(released, wire.end(), open.begin(), open.end()), wire.end());
  EXPECT_GT(emulator_.Clears(), clears);
  // Nothing of the cut message follows, and one stop is one release.
  const std::size_t sent = emulator_.Sent().size();
  p->Pause(500ms);
  EXPECT_EQ(emulator_.Sent().size(), sent) << emulator_.Sent();
  EXPECT_EQ(emulator_.Buffered(), 0u);
  EXPECT_EQ(emulator_.HostOpens(), 2);
  p->Send(kF1);
  ASSERT_TRUE(p->ReadUntil([&] { return emulator_.Sent().find("CQ", sent) != std::string::npos; }, 5s))
      << emulator_.Sent();
  p->Send("\x1bx");  // Alt-X
  ASSERT_TRUE(p->ReadUntilShown("Are you sure ?", 5s));
  p->Send("y");
  const auto status = p->Wait(false, 5s);
  ASSERT_TRUE(status && WIFEXITED(*status)) << "the program did not end";
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_FALSE(emulator_.HostOpen());
  EXPECT_TRUE(EndsWithClose(emulator_.Wire()));
}

INSTANTIATE_TEST_SUITE_P(StopAndGoOn, WinKeyerStop, StopCases(), StopCaseName);

// The CPU time a process has used, in seconds, from /proc.
double CpuSeconds(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // After the name in parentheses comes field 3; utime and stime are 14 and 15.
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int n = 3; n <= 15 && rest >> field; ++n)
    if (n >= 14) ticks += std::stod(field);
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Unplugged in the middle of the CQ: the panel's port row says so, the
// logger idles while it is gone, and once it is back it is set up and keys.
TEST_F(WinKeyerE2e, AKeyerUnpluggedMidMessageIsANoticeCostsNoCpuAndKeysAgainWhenBack) {
  const std::string device = emulator_.LinkAt(dir_ + "/wk");
  auto s = Start("winkeyer:" + device);
  ASSERT_TRUE(s->WaitForText("PORT CW   :   WK")) << s->Dump();
  s->SendKeys({"F1"});
  ASSERT_TRUE(emulator_.WaitFor([&] { return emulator_.Sent().size() >= 2; })) << emulator_.Sent();
  emulator_.Unplug();
  // The keyer by its setting (a long path cut at its end) and the reason whole.
  ASSERT_TRUE(s->WaitForRow(7, ": gone (")) << s->Dump();
  EXPECT_NE(s->Screen()[6].find(" winkeyer:" + device.substr(0, 12)), std::string::npos) << s->Dump();
  const double before = CpuSeconds(s->PanePid());
  ::usleep(2'000'000);
  EXPECT_LT(CpuSeconds(s->PanePid()) - before, 0.3) << "CPU seconds in 2 s while the keyer is gone";
  emulator_.Plug();
  ASSERT_TRUE(s->WaitForRow(7, "PORT CW   :   WK", 5000)) << s->Dump();
  EXPECT_EQ(emulator_.HostOpens(), 2);
  const std::size_t sent = emulator_.Sent().size();
  s->SendKeys({"F1"});
  ASSERT_TRUE(emulator_.WaitFor([&] { return emulator_.Sent().find("CQ", sent) != std::string::npos; }))
      << emulator_.Sent();
  Quit(*s);
  EXPECT_TRUE(EndsWithClose(emulator_.Wire()));
}

TEST_F(WinKeyerE2e, AKeyerThatDoesNotAnswerIsANoticeAndTheLoggerStillLogs) {
  auto s = Start("winkeyer:" + dir_ + "/no-such-device");
  EXPECT_TRUE(s->WaitForText("ZELMOR_KEYER=winkeyer:")) << s->Dump();
  EXPECT_TRUE(s->WaitForText("No such file or directory")) << s->Dump();
  s->SendKeys({"Escape"});
  // The panel names no keyer that could not be opened.
  EXPECT_TRUE(s->WaitForRow(7, "PORT CW   :" + std::string(17, ' ') + "CW ABBREV")) << s->Dump();
  Quit(*s);
}

// A machine without any keying port keys through the external keyer: the
// start-up does not send the operator looking for a COM port.
TEST_F(WinKeyerE2e, WithoutAnyPortOnlyTheLinesAskForOne) {
  com1_ = "";
  const struct {
    std::string keyer;
    bool notices;
  } cases[] = {{"", true}, {"winkeyer:" + emulator_.Device(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyer);
    auto s = Start(c.keyer);
    if (c.notices) {
      ASSERT_TRUE(s->WaitForText("Keying port COM1 is not on this machine")) << s->Dump();
      s->SendKeys({"Escape"});
    }
    // The quit question comes once the start-up is over.
    s->SendKeys({"M-x"});
    ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
    EXPECT_EQ(s->Dump().find("NO KEYING PORT") != std::string::npos, c.notices) << s->Dump();
    s->Type("y");
    EXPECT_EQ(s->WaitForExit(), 0);
  }
}

}  // namespace
}  // namespace zelmor::testing
