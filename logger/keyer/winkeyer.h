#pragma once
// A K1EL WinKeyer (2 or 3) in host mode on its serial line, 1200 baud 8N2.
// Host open (0x00 0x02) is answered with the version byte; the keyer then
// takes text into its buffer and reports status bytes 0xC0 | bits (bit 0
// XOFF: the buffer is nearly full, bit 2 BUSY: sending) and echoes each
// character it has sent. Clear buffer (0x0A) stops it at once and drops its
// PTT; host close (0x00 0x03) hands it back to its paddles.
#include <atomic>
#include <cstdint>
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

class WinKeyer final : public KeyingBackEnd {
 public:
  WinKeyer(std::unique_ptr<ByteLink> link, int version);
  // Clear buffer and host close.
  ~WinKeyer() override;

  void Send(char c) override;
  void Speed(int wpm) override;
  void Abort() override;
  // Host open again with the set-up and the speed last asked for.
  void Resume() override;

  int Version() const { return version_; }
  // The characters the keyer has echoed as sent.
  std::string Echoed() const;

 private:
  // Lock held. Bytes in order: held back while the keyer says XOFF.
  void Put(std::string bytes);
  void Read();
  void Take(std::uint8_t byte);

  std::unique_ptr<ByteLink> link_;
  const int version_;
  mutable std::mutex mutex_;
  bool xoff_ = false, busy_ = false;
  std::string held_;     // waiting for the XOFF to clear
  std::string echoed_;
  int speed_ = 0;        // the speed last asked for
  int keyerSpeed_ = 0;   // the speed set outside the buffer
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// Opens the device, puts the keyer in host mode and sets it up (echo, PTT
// lead and tail). The reason when the device cannot be opened or nothing
// answers host open within a second.
OpenedKeyer OpenWinKeyer(const std::string& device);

}  // namespace zelmor
