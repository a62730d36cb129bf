#pragma once
// A K1EL WinKeyer (2 or 3) in host mode on its serial line, 1200 baud 8N2.
// Host open (0x00 0x02) is answered with the version byte; the keyer then
// takes text into its buffer and reports status bytes 0xC0 | bits (bit 0
// XOFF: the buffer is nearly full, bit 2 BUSY: sending) and echoes each
// character it has sent. Clear buffer (0x0A) stops it at once and drops its
// PTT; host close (0x00 0x03) hands it back to its paddles.
//
// The link watches the keyer: a device that goes away (unplugged) is
// closed and opened again once a second until it answers host open, then
// set up as at the start; a keyer that sends more than its line can carry
// is read no faster than a line could bring it; one that holds XOFF while
// sending nothing is said so. Each of these is its Problem().
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "lib/console/byte_link.h"
#include "logger/keyer/back_end.h"

namespace zelmor {

namespace winkeyer {
constexpr std::uint8_t kAdmin = 0x00, kHostOpen = 0x02, kHostClose = 0x03;
constexpr std::uint8_t kSpeed = 0x02, kPttLeadTail = 0x04, kClearBuffer = 0x0A, kMode = 0x0E;
constexpr std::uint8_t kBufferedSpeed = 0x1C;
constexpr std::uint8_t kStatusMask = 0xE0, kStatus = 0xC0, kXoff = 0x01, kBusy = 0x04;
constexpr std::uint8_t kSpeedPotMask = 0xC0, kSpeedPot = 0x80;
constexpr std::uint8_t kSerialEcho = 0x04;  // mode register: echo the characters sent
// PTT lead-in and tail in 10 ms units.
constexpr std::uint8_t kPttLead = 5, kPttTail = 5;
}  // namespace winkeyer

// How the link watches the keyer; tests shorten the times.
struct WinKeyerWatch {
  // Between two tries to open a device that went away.
  std::chrono::milliseconds retry{1000};
  // XOFF held this long with nothing sent: the keyer is stuck.
  std::chrono::milliseconds stall{5000};
  // More bytes than this in one second: the keyer floods the line (1200
  // baud carries about 110).
  std::size_t floodBytes = 1000;
};

class WinKeyer final : public KeyingBackEnd {
 public:
  // `changed` is called from the link's thread, without its lock, when
  // Problem() changes: it must only wake the main thread.
  WinKeyer(std::string device, std::unique_ptr<ByteLink> link, int version, std::function<void()> changed = {},
           WinKeyerWatch watch = {});
  // Clear buffer and host close.
  ~WinKeyer() override;

  void Send(char c) override;
  void Speed(int wpm) override;
  void Abort() override;
  // Host open again with the set-up and the speed last asked for.
  void Resume() override;
  std::string Problem() const override;

  int Version() const { return version_; }
  // The last characters the keyer has echoed as sent.
  std::string Echoed() const;

 private:
  using Clock = std::chrono::steady_clock;
  // Lock held. Bytes in order: held back while the keyer says XOFF.
  void Put(std::string bytes);
  void Run();
  // One read of the line; a device that went away is let go.
  void ReadOnce(std::size_t& windowBytes, Clock::time_point& windowStart);
  void Take(std::uint8_t byte);
  void Lose(const std::string& reason);
  void TakeUpAgain();
  // Waits up to `d` or until the destructor asks the thread to end.
  void Pause(std::chrono::milliseconds d);
  std::string ProblemHeld() const;

  const std::string device_;
  const WinKeyerWatch watch_;
  const std::function<void()> changed_;
  std::unique_ptr<ByteLink> link_;  // none while the device is gone; replaced by the thread only
  std::atomic<int> version_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool xoff_ = false, busy_ = false;
  bool flooding_ = false;
  std::string goneReason_;  // why the device went, while it is gone
  Clock::time_point lastProgress_;
  std::string held_;     // waiting for the XOFF to clear
  std::string echoed_;
  int speed_ = 0;        // the speed last asked for
  int keyerSpeed_ = 0;   // the speed set outside the buffer
  bool stop_ = false;
  std::thread reader_;
};

// Opens the device, puts the keyer in host mode and sets it up (echo, PTT
// lead and tail). The reason when the device cannot be opened or nothing
// answers host open within a second.
OpenedKeyer OpenWinKeyer(const std::string& device, std::function<void()> changed = {}, WinKeyerWatch watch = {});

}  // namespace zelmor
