#include "lib/console/keying_register.h"

#include <unistd.h>

#include "lib/console/fatal.h"
#include "lib/console/keying_port.h"
#include "lib/console/port_table.h"

namespace zelmor {
namespace {

// The register the emergency hook releases: process-wide because signal
// handlers must reach it.
std::atomic<PortRegister*> g_bound{nullptr};

void ReleaseBoundLines() {
  if (PortRegister* bound = g_bound.load()) bound->ReleaseNow();
}

}  // namespace

PortRegister::PortRegister(PortKind kind, int fd, std::uint8_t initial, KeyingTrace& trace)
    : kind_(kind), fd_(fd), trace_(trace), value_(initial), lines_(initial) {
  g_bound.store(this);
  AddEmergencyHook(EmergencyStage::kKeyingLines, ReleaseBoundLines);
}

PortRegister::~PortRegister() {
  PortRegister* self = this;
  g_bound.compare_exchange_strong(self, nullptr);
  // A port given up must not stay keyed.
  MoveLines(IdleRegister(kind_, lines_.load()));
  if (fd_ >= 0) ::close(fd_);
}

void PortRegister::Write(std::uint8_t value) {
  std::lock_guard lock(writing_);
  value_.store(value);
  if (released_.load()) return;
  MoveLines(value);
  // The emergency release may have run between the check above and the
  // lines moving (on another thread): it has the last word.
  if (released_.load()) ReleaseNow();
}

void PortRegister::ReleaseNow() noexcept {
  released_.store(true);
  value_.store(IdleRegister(kind_, value_.load()));
  const std::uint8_t idle = IdleRegister(kind_, lines_.load());
  ForceLinesIdle(fd_, kind_, idle);
  MoveLines(idle);
}

// Runs from the SIGCONT side of the suspend handler: only the atomic flag.
void PortRegister::Resume() { released_.store(false); }

void PortRegister::MoveLines(std::uint8_t to) noexcept {
  const std::uint8_t from = lines_.exchange(to);
  if (from == to) return;
  DriveLines(fd_, kind_, from, to);
  const bool keyWas = KeyDown(kind_, from), keyNow = KeyDown(kind_, to);
  const bool pttWas = PttOn(kind_, from), pttNow = PttOn(kind_, to);
  // In the order a transmitter wants them: PTT on before the key goes down,
  // the key up before PTT goes off.
  if (pttNow && !pttWas) trace_.Ptt(true);
  if (keyNow != keyWas) trace_.Key(keyNow);
  if (pttWas && !pttNow) trace_.Ptt(false);
}

void ResumeKeyingLines() {
  if (PortRegister* bound = g_bound.load()) bound->Resume();
}

std::unique_ptr<KeyingRegister> OpenKeyingRegister(PortKind kind, const std::string& device,
                                                   KeyingTrace& trace) {
  const bool real = !device.empty() && device != kVirtualPort;
  int err = 0;
  std::uint8_t initial = kind == PortKind::kSerial ? 0 : kParallelIdleControl;
  int fd = -1;
  if (real)
    fd = kind == PortKind::kSerial ? OpenSerialLines(device, err) : OpenParallelLines(device, initial, err);
  auto reg = std::make_unique<PortRegister>(kind, fd, initial, trace);
  if (real && fd < 0) reg->SetProblem(PortOpenProblem(device, err));
  return reg;
}

}  // namespace zelmor
