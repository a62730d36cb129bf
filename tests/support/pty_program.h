#pragma once
// A program on a fresh pseudo-terminal this test owns. The test keeps the
// slave side open too, so its modes can be read (and its output stopped)
// after the program has gone.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zelmor::testing {

class PtyProgram {
 public:
  using Env = std::vector<std::pair<std::string, std::string>>;

  // ownSession: the terminal becomes the program's controlling terminal, as
  // in a terminal window; otherwise it runs as a job of this test's session
  // (a stop signal is only obeyed by a job whose session leader can resume it).
  PtyProgram(const std::vector<std::string>& argv, const Env& env, const std::string& dir, bool ownSession) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    ::tcgetattr(slave_, &before_);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (ownSession) {
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
      } else {
        ::setpgid(0, 0);
      }
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);  // a dying program must not leave a core file
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
      ::dup2(slave_, 0);
      ::dup2(slave_, 1);
      ::dup2(slave_, 2);
      ::close(master_);
      if (slave_ > 2) ::close(slave_);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }

  ~PtyProgram() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::kill(pid_, SIGCONT);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  pid_t pid() const { return pid_; }
  int Slave() const { return slave_; }
  const termios& Before() const { return before_; }
  termios Now() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  const std::string& Output() const { return output_; }
  // Types bytes as the terminal's keyboard would.
  void Send(const std::string& bytes) { [[maybe_unused]] auto n = ::write(master_, bytes.data(), bytes.size()); }

  // Reads what the program writes until `done` holds or the time is up.
  bool ReadUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      ReadSome(10);
    }
    return true;
  }

  // Reads until the program has written `text`.
  bool ReadUntilShown(const std::string& text,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
    return ReadUntil([&] { return output_.find(text) != std::string::npos; }, timeout);
  }
  // Reads what the program writes for a while, keeping its output flowing.
  void Pause(std::chrono::milliseconds ms) {
    ReadUntil([] { return false; }, ms);
  }

  // Waits for the program to end (or stop, with `stopped`); its wait status.
  std::optional<int> Wait(bool stopped = false, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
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
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until && ReadSome(20)) {
    }
    return status;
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

// The terminal flags a cooked (line-editing) terminal has and raw mode clears.
struct TerminalModes {
  tcflag_t lflag, iflag, oflag;
  bool operator==(const TerminalModes&) const = default;
};

inline TerminalModes ModesOf(const termios& t) {
  return {t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), t.c_iflag & (ICRNL | IXON), t.c_oflag & OPOST};
}

}  // namespace zelmor::testing
