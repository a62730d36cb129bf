// The transmitter is released on every way out: the real logger keys a
// virtual COM1 on a pseudo-terminal this test owns (every line change in
// the trace file), and then a signal arrives or the terminal stops reading.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "logger/core/contest_file.h"
#include "tests/support/pty_program.h"
#include "tests/support/stop_case.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"
#include "tests/support/trace_file.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kF1[] = "\x1bOP";  // the CQ message

class LoggerOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("logger-signals");
    ContestData data = TestStation("CW");
    data.KeyingPort = 0x3F8 + 4;  // COM1's modem-control register
    WriteFile(dir_ + "/TEST.PAR", ContestFileText(data));
    trace_ = dir_ + "/trace.txt";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The logger on its pty, keying the CQ message; `asUser` (a uid) runs it
  // as another user than the terminal's owner, as su or sudo -u do.
  std::unique_ptr<PtyProgram> StartKeying(std::optional<uid_t> asUser = std::nullopt) {
    std::vector<std::string> argv{BuiltProgram("zelmor"), "test"};
    if (asUser) {
      const std::string id = std::to_string(*asUser);
      argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
      for (const auto& e : fs::recursive_directory_iterator(dir_)) ::chown(e.path().c_str(), *asUser, *asUser);
      ::chown(dir_.c_str(), *asUser, *asUser);
    }
    auto p = std::make_unique<PtyProgram>(
        argv,
        PtyProgram::Env{{"ZELMOR_COM1", "virtual"}, {"ZELMOR_TRACE", trace_}, {"ZELMOR_COM2", ""},
                        {"ZELMOR_LPT1", ""}, {"TERM", "xterm"}},
        dir_, true);
    EXPECT_TRUE(p->ReadUntilShown("STATISTICS", 15s)) << p->Output();
    p->Send(kF1);
    EXPECT_TRUE(p->ReadUntil([&] { return KeyDowns() > 0; }, 10s)) << "the CQ message never keyed";
    return p;
  }
  long KeyDowns() const {
    const auto events = ReadTrace(trace_);
    return std::count_if(events.begin(), events.end(), [](const TraceEvent& e) { return e.line == "KEY" && e.value == 1; });
  }
  // The program has ended with key and PTT released and the terminal as it was.
  void ExpectReleasedAndRestored(const PtyProgram& p, const std::optional<int>& status) {
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status)) << "status " << *status;
    const auto events = ReadTrace(trace_);
    EXPECT_EQ(LastTraced(events, "KEY"), 0) << ReadFile(trace_);
    EXPECT_EQ(LastTraced(events, "PTT"), 0) << ReadFile(trace_);
    EXPECT_EQ(ModesOf(p.Now()), ModesOf(p.Before())) << "the terminal is cooked again";
  }
  std::string dir_, trace_;
};

struct SignalCase {
  const char* name;
  int sig;
  bool ends;  // false: ignored, the program keys on
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalTable : public LoggerOnPty, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTable, EndsWithTheLinesReleasedOrIsIgnored) {
  const SignalCase& c = GetParam();
  auto p = StartKeying();
  ASSERT_EQ(::kill(p->pid(), c.sig), 0);
  if (!c.ends) {
    // Ignored: the transmission goes on (more elements are keyed) and the
    // program still answers SIGTERM as usual.
    const long before = KeyDowns();
    EXPECT_TRUE(p->ReadUntil([&] { return KeyDowns() > before + 2; }, 5s)) << "keying stopped";
    int status = 0;
    EXPECT_EQ(::waitpid(p->pid(), &status, WNOHANG), 0) << "the program ended";
    ASSERT_EQ(::kill(p->pid(), SIGTERM), 0);
  }
  const auto status = p->Wait(false, 5s);
  ExpectReleasedAndRestored(*p, status);
  // The alternate screen was left after it was entered.
  const std::string& out = p->Output();
  EXPECT_GT(out.rfind("\x1b[?1049l"), out.find("\x1b[?1049h"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryTerminatingSignal, SignalTable,
    ::testing::Values(SignalCase{"SIGTERM", SIGTERM, true}, SignalCase{"SIGHUP", SIGHUP, true},
                      SignalCase{"SIGINT", SIGINT, true}, SignalCase{"SIGQUIT", SIGQUIT, true},
                      SignalCase{"SIGALRM", SIGALRM, true}, SignalCase{"SIGVTALRM", SIGVTALRM, true},
                      SignalCase{"SIGPROF", SIGPROF, true}, SignalCase{"SIGXCPU", SIGXCPU, true},
                      SignalCase{"SIGXFSZ", SIGXFSZ, true}, SignalCase{"SIGTRAP", SIGTRAP, true},
                      SignalCase{"SIGSYS", SIGSYS, true}, SignalCase{"SIGPWR", SIGPWR, true},
                      SignalCase{"SIGSTKFLT", SIGSTKFLT, true}, SignalCase{"SIGIO", SIGIO, true},
                      SignalCase{"SIGRTMIN", SIGRTMIN, true}, SignalCase{"SIGRTMIN_5", SIGRTMIN + 5, true},
                      SignalCase{"SIGRTMAX", SIGRTMAX, true}, SignalCase{"SIGUSR1", SIGUSR1, false},
                      SignalCase{"SIGUSR2", SIGUSR2, false}, SignalCase{"SIGPIPE", SIGPIPE, false}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// A stop in the middle of the CQ message aborts it as Esc does: once the
// program goes on nothing keys until the operator sends again, and that
// message starts with the PTT lead-in. The pty's program leads a session of
// its own, so SIGTSTP cannot stop it (an orphaned group): it goes on at once.
class StopTable : public LoggerOnPty, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTable, AbortsTheMessageAndTheNextOneLeadsInWithPtt) {
  const StopCase& c = GetParam();
  auto p = StartKeying();
  ASSERT_EQ(::kill(p->pid(), c.stop), 0);
  if (c.stops) {
    const auto stopped = p->Wait(true, 3s);
    ASSERT_TRUE(stopped && WIFSTOPPED(*stopped)) << "the program did not stop";
    p->Pause(200ms);
    ASSERT_EQ(::kill(p->pid(), SIGCONT), 0);
  }
  p->Pause(300ms);
  const auto settled = ReadTrace(trace_);
  EXPECT_EQ(LastTraced(settled, "KEY"), 0) << ReadFile(trace_);
  EXPECT_EQ(LastTraced(settled, "PTT"), 0) << ReadFile(trace_);
  p->Pause(600ms);
  EXPECT_EQ(ReadTrace(trace_).size(), settled.size()) << "keying went on after the stop:\n" << ReadFile(trace_);

  const long before = KeyDowns();
  const std::size_t mark = ReadTrace(trace_).size();
  p->Send("\x1bOS");  // F4: the own call
  ASSERT_TRUE(p->ReadUntil([&] { return KeyDowns() > before; }, 5s)) << "F4 never keyed after the stop";
  const auto events = ReadTrace(trace_);
  const auto from = events.begin() + static_cast<std::ptrdiff_t>(mark);
  const auto ptt = std::find_if(from, events.end(), [](const TraceEvent& e) { return e.line == "PTT"; });
  const auto key = std::find_if(from, events.end(), [](const TraceEvent& e) { return e.line == "KEY"; });
  ASSERT_NE(ptt, events.end());
  ASSERT_NE(key, events.end());
  EXPECT_EQ(ptt->value, 1);
  EXPECT_EQ(key->value, 1);
  // PTT first, by at least one 55 ms user tick of lead-in.
  EXPECT_GE(key->micros - ptt->micros, 40'000) << ReadFile(trace_);

  ASSERT_EQ(::kill(p->pid(), SIGTERM), 0);
  ExpectReleasedAndRestored(*p, p->Wait(false, 5s));
}

INSTANTIATE_TEST_SUITE_P(StopAndGoOn, StopTable, StopCases(), StopCaseName);

// Another process holds the lock on SP_CALL.DAT for good (a stopped second
// logger): QSOs are still committed, messages still keyed, and SIGTERM still
// ends the program at once, saying the learnt calls could not be saved.
TEST_F(LoggerOnPty, AHeldCallDatabaseLockHoldsUpNeitherEntryNorKeyingNorTheEnd) {
  ContestData data = TestStation("CW");
  data.KeyingPort = 0x3F8 + 4;
  data.DbaseOn = true;
  WriteFile(dir_ + "/TEST.PAR", ContestFileText(data));
  WriteFile(dir_ + "/SP_CALL.DAT", "");
  const int holder = ::open((dir_ + "/SP_CALL.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  PtyProgram p({BuiltProgram("zelmor"), "test"},
               PtyProgram::Env{{"ZELMOR_COM1", "virtual"}, {"ZELMOR_TRACE", trace_}, {"ZELMOR_COM2", ""},
                               {"ZELMOR_LPT1", ""}, {"TERM", "xterm"}},
               dir_, true);
  ASSERT_TRUE(p.ReadUntilShown("STATISTICS", 15s)) << p.Output();
  const auto logSize = [&] { return ReadFile(dir_ + "/TEST.LOG").size(); };
  for (const char* call : {"SP9ABC", "SP5XYZ"}) {
    const std::size_t before = logSize();
    p.Send(std::string(call) + "\r\r\rK\r");
    EXPECT_TRUE(p.ReadUntil([&] { return logSize() > before; }, 3s)) << call << " was not committed";
    p.Pause(300ms);  // an idle moment: the save of the learnt call is due
  }
  p.Send("\x1bOS");  // F4
  EXPECT_TRUE(p.ReadUntil([&] { return KeyDowns() > 0; }, 3s)) << "the message was not keyed";
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(p.pid(), SIGTERM), 0);
  const auto status = p.Wait(false, 5s);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 1000ms) << "the end waited for the lock";
  ::close(holder);
  ExpectReleasedAndRestored(p, status);
  EXPECT_NE(p.Output().find("SP_CALL.DAT could not be written (another program holds its lock)"), std::string::npos)
      << p.Output();
}

// A trace named by a FIFO nobody reads held up the start before the first
// screen: the logger starts and says the trace could not be opened.
TEST_F(LoggerOnPty, ATraceFifoWithoutAReaderIsReportedAndHoldsNothingUp) {
  ASSERT_EQ(::mkfifo(trace_.c_str(), 0600), 0);
  PtyProgram p({BuiltProgram("zelmor"), "test"},
               {{"ZELMOR_COM1", "virtual"}, {"ZELMOR_TRACE", trace_}, {"TERM", "xterm"}}, dir_, true);
  EXPECT_TRUE(p.ReadUntilShown("STATISTICS", 15s)) << p.Output();
  EXPECT_NE(p.Output().find("zelmor: ZELMOR_TRACE: " + trace_ +
                            " cannot be opened (No such device or address); keying is not traced"),
            std::string::npos)
      << p.Output();
  ASSERT_EQ(::kill(p.pid(), SIGTERM), 0);
  const auto status = p.Wait(false, 5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
}

// A terminal that stops reading (output stopped, as a stalled SSH session
// whose buffer is full) while the CQ message keys: SIGTERM still ends the
// program at once, lines released and files saved; also when the program
// runs as another user, who may not open the terminal again.
class StalledTerminal : public LoggerOnPty, public ::testing::WithParamInterface<bool> {};

TEST_P(StalledTerminal, ATerminalThatStopsReadingDoesNotHoldUpTheEnd) {
  std::optional<uid_t> asUser;
  if (GetParam()) {
    if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv not installed (util-linux)";
    asUser = 65534;  // nobody
  }
  auto p = StartKeying(asUser);
  ::tcflow(p->Slave(), TCOOFF);
  // Keying goes on behind the stalled terminal (the clock redraws every
  // second and finds no room).
  const long before = KeyDowns();
  ASSERT_TRUE(p->ReadUntil([&] { return KeyDowns() > before + 3; }, 5s));
  fs::remove(dir_ + "/TEST.LOG");
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(p->pid(), SIGTERM), 0);
  const auto status = p->Wait(false, 5s);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 1000ms) << "the end waited for the terminal";
  ::tcflow(p->Slave(), TCOON);
  ExpectReleasedAndRestored(*p, status);
  EXPECT_TRUE(fs::exists(dir_ + "/TEST.LOG")) << "the log is saved";
  EXPECT_EQ(::fcntl(p->Slave(), F_GETFL) & O_NONBLOCK, 0) << "the terminal is blocking again, as the shell left it";
}

INSTANTIATE_TEST_SUITE_P(AsOwnerAndAsAnotherUser, StalledTerminal, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "AnotherUser" : "TheOwner";
                         });

}  // namespace
}  // namespace zelmor::testing
