#pragma once
// A WinKeyer on a pseudo-terminal, from K1EL's host protocol: host open is
// answered with a version byte, commands take their parameter bytes, text
// goes into a buffer that is "sent" one character per `charMs` and echoed,
// and status bytes 0xC0 | XOFF | BUSY report every change. The XOFF bit is
// set while the buffer holds `xoffAt` characters or more; text that arrives
// while it has been reported for longer than a byte's way back and forth is
// counted as a fault of the host.
//
// Faults on demand: unplugged (the pty goes, and with it the device the
// host may reach by a link; plugged in again it is a new pty behind the
// same link), flooding the line with bytes, and holding XOFF with nothing
// sent.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zelmor::testing {

class WinKeyerEmulator {
 public:
  static constexpr std::uint8_t kVersion = 23;

  explicit WinKeyerEmulator(int charMs = 30, std::size_t xoffAt = 20) : charMs_(charMs), xoffAt_(xoffAt) { Plug(); }
  ~WinKeyerEmulator() {
    Unplug();
    if (!link_.empty()) ::unlink(link_.c_str());
  }

  const std::string& Device() const { return device_; }
  // A link at `path` to the device, which follows it when it is plugged in
  // again (as /dev/serial/by-id does); the path.
  const std::string& LinkAt(const std::string& path) {
    link_ = path;
    ::unlink(link_.c_str());
    std::filesystem::create_symlink(device_, link_);
    return link_;
  }
  // The device goes: the host's reads end in a hang-up.
  void Unplug() {
    if (master_ < 0) return;
    stop_ = true;
    thread_.join();
    ::close(slave_);
    ::close(master_);
    master_ = slave_ = -1;
    if (!link_.empty()) ::unlink(link_.c_str());
    std::lock_guard lock(mutex_);
    open_ = false;
    buffer_.clear();
    need_ = 0;
    reported_ = 0xC0;
  }
  // A new pty; the link, if any, points at it.
  void Plug() {
    // Close-on-exec: a program started meanwhile (the tmux of an end-to-end
    // test) must not hold the pty up after an unplug.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(master_);
    ::unlockpt(master_);
    device_ = ::ptsname(master_);
    // Held open here so the pty stays up between the logger's opens.
    slave_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    ::tcgetattr(slave_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
    if (!link_.empty()) std::filesystem::create_symlink(device_, link_);
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
  }
  // Bytes without end, as fast as the host takes them.
  void Flood(bool on) { flood_ = on; }
  // XOFF reported and held; nothing is sent from the buffer.
  void HoldXoff(bool on) {
    std::lock_guard lock(mutex_);
    holdXoff_ = on;
    Report();
  }
  // Every byte the host wrote, in order.
  std::vector<std::uint8_t> Wire() const {
    std::lock_guard lock(mutex_);
    return wire_;
  }
  std::string Sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  bool HostOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
  }
  int Speed() const {
    std::lock_guard lock(mutex_);
    return speed_;
  }
  int TextWhileXoff() const {
    std::lock_guard lock(mutex_);
    return textWhileXoff_;
  }
  std::size_t Buffered() const {
    std::lock_guard lock(mutex_);
    return buffer_.size();
  }
  int HostOpens() const {
    std::lock_guard lock(mutex_);
    return opens_;
  }
  int Clears() const {
    std::lock_guard lock(mutex_);
    return clears_;
  }
  bool Xoffed() const {
    std::lock_guard lock(mutex_);
    return everXoff_;
  }
  // Waits up to `ms` for `done` to hold.
  template <typename Done>
  bool WaitFor(Done done, int ms = 5000) const {
    for (int i = 0; i < ms / 5; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

 private:
  // Parameter bytes after each command 0x01..0x1F (admin has its own).
  static int Parameters(std::uint8_t cmd) {
    switch (cmd) {
      case 0x04: case 0x1B: return 2;
      case 0x05: return 3;
      case 0x0F: return 15;
      case 0x07: case 0x08: case 0x0A: case 0x13: case 0x15: case 0x1E: case 0x1F: return 0;
      default: return 1;
    }
  }

  void Run() {
    auto next = std::chrono::steady_clock::now();
    const std::string flood(256, 'E');
    while (!stop_) {
      for (int i = 0; flood_ && i < 64; ++i) {
        pollfd out{master_, POLLOUT, 0};
        if (::poll(&out, 1, 0) <= 0 || ::write(master_, flood.data(), flood.size()) <= 0) break;
      }
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 2) > 0 && (p.revents & POLLIN)) {
        std::uint8_t bytes[256];
        const ssize_t n = ::read(master_, bytes, sizeof bytes);
        std::lock_guard lock(mutex_);
        for (ssize_t i = 0; i < n; ++i) Take(bytes[i]);
      }
      std::lock_guard lock(mutex_);
      const auto now = std::chrono::steady_clock::now();
      if (buffer_.empty() || now < next || holdXoff_) {
        if (buffer_.empty()) next = now + std::chrono::milliseconds(charMs_);
        Report();
        continue;
      }
      next = now + std::chrono::milliseconds(charMs_);
      const std::uint8_t c = buffer_.front();
      buffer_.pop_front();
      if (c == 0x1C) {  // a buffered speed change reached
        speed_ = buffer_.empty() ? speed_ : buffer_.front();
        if (!buffer_.empty()) buffer_.pop_front();
        continue;
      }
      sent_ += static_cast<char>(c);
      Reply(c);
      Report();
    }
  }

  void Take(std::uint8_t b) {
    wire_.push_back(b);
    if (need_ > 0) {
      params_.push_back(b);
      if (--need_ == 0) Command();
      return;
    }
    if (b >= 0x20 && b <= 0x7F) {
      if (xoff_ && reported_ & 0x01 && std::chrono::steady_clock::now() - xoffSince_ > std::chrono::milliseconds(20))
        ++textWhileXoff_;
      buffer_.push_back(b);
      Report();
      return;
    }
    cmd_ = b;
    params_.clear();
    need_ = b == 0x00 ? 1 : Parameters(b);
    if (need_ == 0) Command();
  }

  void Command() {
    if (cmd_ == 0x00) {
      const std::uint8_t sub = params_[0];
      if (sub == 0x02) {
        open_ = true;
        ++opens_;
        Reply(kVersion);
      } else if (sub == 0x03) {
        open_ = false;
      } else if (sub == 0x04 && params_.size() == 1) {
        need_ = 1;  // the byte to echo follows
        return;
      } else if (params_.size() == 2) {
        Reply(params_[1]);
      }
      return;
    }
    switch (cmd_) {
      case 0x02: speed_ = params_[0]; break;
      case 0x0A:
        buffer_.clear();
        ++clears_;
        Report();
        break;
      case 0x15: Reply(Status()); break;
      case 0x1C:  // buffered: takes effect where it stands in the text
        buffer_.push_back(0x1C);
        buffer_.push_back(params_[0]);
        break;
      default: break;
    }
  }

  std::uint8_t Status() const {
    return static_cast<std::uint8_t>(0xC0 | (xoff_ ? 0x01 : 0) | (!buffer_.empty() ? 0x04 : 0));
  }
  void Report() {
    xoff_ = holdXoff_ || buffer_.size() >= xoffAt_;
    everXoff_ = everXoff_ || xoff_;
    const std::uint8_t status = Status();
    if (status != reported_ && open_) {
      if ((status & 0x01) && !(reported_ & 0x01)) xoffSince_ = std::chrono::steady_clock::now();
      reported_ = status;
      Reply(status);
    }
  }
  void Reply(std::uint8_t b) { (void)::write(master_, &b, 1); }

  const int charMs_;
  const std::size_t xoffAt_;
  int master_ = -1, slave_ = -1;
  std::string device_, link_;
  std::atomic<bool> stop_{false}, flood_{false};
  std::thread thread_;

  mutable std::mutex mutex_;
  std::vector<std::uint8_t> wire_;
  std::deque<std::uint8_t> buffer_;
  std::string sent_;
  std::uint8_t cmd_ = 0, reported_ = 0xC0;
  std::vector<std::uint8_t> params_;
  int need_ = 0;
  bool open_ = false, xoff_ = false, everXoff_ = false, holdXoff_ = false;
  std::chrono::steady_clock::time_point xoffSince_;
  int speed_ = 0, textWhileXoff_ = 0, clears_ = 0, opens_ = 0;
};

}  // namespace zelmor::testing
