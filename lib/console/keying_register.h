#pragma once
// The register that carries key and PTT, kept in memory and mirrored on the
// port's lines. The register opened last is the bound one: the emergency
// release (signals, run-time errors, crashes) puts its lines idle before
// anything else and latches them there, so a tick still running cannot key
// the transmitter again on the way out.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "lib/console/keying.h"

namespace zelmor {

class PortRegister final : public KeyingRegister {
 public:
  // `fd` is a device from keying_port.h, or -1 for a register that drives
  // nothing. Takes the descriptor; becomes the bound register. The release
  // traces from signal handlers: `trace` must be async-signal-safe there
  // (the file trace is).
  PortRegister(PortKind kind, int fd, std::uint8_t initial, KeyingTrace& trace);
  ~PortRegister() override;
  PortRegister(const PortRegister&) = delete;
  PortRegister& operator=(const PortRegister&) = delete;

  std::uint8_t Read() const override { return value_.load(); }
  void Write(std::uint8_t value) override;

  std::string Problem() const override { return problem_; }
  void SetProblem(std::string problem) { problem_ = std::move(problem); }

  bool DrivesDevice() const { return fd_ >= 0; }
  // Lines idle, register idle, latched until Resume. Async-signal-safe.
  void ReleaseNow() noexcept;
  void Resume();

 private:
  // Moves the lines (and the trace) to `to`; returns the value they had.
  void MoveLines(std::uint8_t to) noexcept;

  const PortKind kind_;
  const int fd_;
  KeyingTrace& trace_;
  std::atomic<std::uint8_t> value_;  // the register as the keyer sees it
  std::atomic<std::uint8_t> lines_;  // what the lines show (and the trace said)
  std::atomic<bool> released_{false};
  std::mutex writing_;  // one Write at a time; the emergency path never takes it
  std::string problem_;
};

}  // namespace zelmor
