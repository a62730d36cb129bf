// Every way out of a full-screen program leaves the terminal as it found it:
// the demo program runs on a pseudo-terminal this test owns, enters the
// console, and then is killed, fails, crashes or is suspended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <ostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace zelmor {
namespace {

using namespace std::chrono_literals;

constexpr char kEnterAltScreen[] = "\x1b[?1049h";
constexpr char kLeaveAltScreen[] = "\x1b[?1049l";

// The terminal flags a cooked (line-editing) terminal has and raw mode clears.
struct Modes {
  tcflag_t lflag, iflag, oflag;
  bool operator==(const Modes&) const = default;
};

Modes ModesOf(const termios& t) {
  return {t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), t.c_iflag & (ICRNL | IXON), t.c_oflag & OPOST};
}

// The demo program on a fresh pseudo-terminal. The test keeps the slave side
// open too, so its modes can be read after the program has gone.
class DemoOnPty {
 public:
  // ownSession: the terminal becomes the program's controlling terminal, as
  // in a terminal window; otherwise it runs as a job of this test's session
  // (a stop signal is only obeyed by a job whose session leader can resume it).
  DemoOnPty(const char* mode, bool ownSession) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    ::tcgetattr(slave_, &before_);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (ownSession) {
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
      } else {
        ::setpgid(0, 0);
      }
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);  // the crash case must not leave a core file
      ::dup2(slave_, 0);
      ::dup2(slave_, 1);
      ::dup2(slave_, 2);
      ::close(master_);
      if (slave_ > 2) ::close(slave_);
      ::execl(ZELMOR_CONSOLE_DEMO, ZELMOR_CONSOLE_DEMO, mode, static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  ~DemoOnPty() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::kill(pid_, SIGCONT);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
  }

  pid_t pid() const { return pid_; }
  const termios& Before() const { return before_; }
  termios Now() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  const std::string& Output() const { return output_; }

  // Reads what the program writes until `done` holds or the time is up.
  bool ReadUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 3000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      ReadSome(10);
    }
    return true;
  }

  // Waits for the program to end (or stop, with `stopped`); its wait status.
  std::optional<int> Wait(bool stopped = false, std::chrono::milliseconds timeout = 3000ms) {
    std::optional<int> status;
    ReadUntil(
        [&] {
          int s = 0;
          const pid_t r = ::waitpid(pid_, &s, WNOHANG | (stopped ? WUNTRACED : 0));
          if (r == pid_) {
            status = s;
            if (!WIFSTOPPED(s)) reaped_ = true;
          }
          return status.has_value();
        },
        timeout);
    // Whatever the program wrote last (bounded: a runaway program never stops writing).
    const auto until = std::chrono::steady_clock::now() + 500ms;
    while (std::chrono::steady_clock::now() < until && ReadSome(20)) {
    }
    return status;
  }

  bool Ready() {
    return ReadUntil([this] {
      return output_.find("READY") != std::string::npos && (Now().c_lflag & ICANON) == 0;
    });
  }

 private:
  bool ReadSome(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return false;
    char buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  termios before_{};
  std::string output_;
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

}  // namespace
}  // namespace zelmor
