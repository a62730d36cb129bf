#pragma once
// A TerminalConsole on the slave side of a pseudo-terminal that the test
// owns: bytes written to the master arrive as if typed, and everything the
// console draws is drained from the master by a thread (an undrained pty
// fills up and blocks the console's writes).
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "lib/console/clock.h"
#include "lib/console/terminal_console.h"

namespace zelmor::testing {

class PtyConsole {
 public:
  explicit PtyConsole(int cols = 80, int rows = 25) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
    drain_ = std::thread([this] { Drain(); });
    console_ = std::make_unique<TerminalConsole>(clock_, slave_, slave_);
  }

  ~PtyConsole() {
    console_.reset();  // leaves the terminal while the drain still runs
    stop_ = true;
    drain_.join();
    ::close(slave_);
    ::close(master_);
  }

  PtyConsole(const PtyConsole&) = delete;
  PtyConsole& operator=(const PtyConsole&) = delete;

  TerminalConsole& console() { return *console_; }
  // Ends the console (the terminal goes back to how it was).
  void EndConsole() { console_.reset(); }
  int slave() const { return slave_; }

  // Types bytes at the terminal.
  void Send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) throw std::runtime_error("write to pty master failed");
      done += static_cast<std::size_t>(n);
    }
  }

  // True once typed bytes are waiting on the console's side (not yet read).
  bool WaitTyped(int timeoutMs = 2000) {
    pollfd p{slave_, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1;
  }

  // Key bytes until `sentinel` arrives (not included) or the time is up;
  // `arrived` tells which.
  std::vector<std::uint8_t> KeysUntil(std::uint8_t sentinel, bool& arrived, int timeoutMs = 2000) {
    std::vector<std::uint8_t> out;
    arrived = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (console_->KeyPressed()) {
        const std::uint8_t key = console_->ReadKey();
        if (key == sentinel) {
          arrived = true;
          return out;
        }
        out.push_back(key);
      } else {
        WaitTyped(5);
      }
    }
    return out;
  }

  // The next `count` key bytes, or fewer when the time is up.
  std::vector<std::uint8_t> Keys(std::size_t count, int timeoutMs = 2000) {
    std::vector<std::uint8_t> out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
      if (console_->KeyPressed())
        out.push_back(console_->ReadKey());
      else
        WaitTyped(5);
    }
    return out;
  }

  // Everything the console has written to the terminal so far.
  std::string Output() {
    std::lock_guard lock(mutex_);
    return output_;
  }
  void ClearOutput() {
    std::lock_guard lock(mutex_);
    output_.clear();
  }
  // Waits until the drained output stops growing for `quietMs`.
  void WaitOutputQuiet(int quietMs = 30, int timeoutMs = 2000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t last = static_cast<std::size_t>(-1);
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
      const std::size_t now = Output().size();
      if (now != last) {
        last = now;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(quietMs)) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

 private:
  void Drain() {
    char buf[8192];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) != 1) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      output_.append(buf, static_cast<std::size_t>(n));
    }
  }

  int master_ = -1, slave_ = -1;
  SystemClock clock_;
  std::unique_ptr<TerminalConsole> console_;
  std::thread drain_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
};

}  // namespace zelmor::testing
