#include "logger/keyer/lines.h"

#include "lib/ui/error_box.h"
#include "lib/util/bits.h"
#include "lib/util/ports.h"
#include "lib/util/text.h"
#include "logger/core/bands.h"
#include "logger/keyer/external_keyer.h"

namespace zelmor {
namespace {

constexpr int kSerialDtr = 0, kSerialRts = 1, kSerialOut2 = 3;
constexpr int kParallelStrobe = 0, kParallelAutoFeed = 1, kParallelSelectIn = 3;

std::uint8_t Byte(std::uint32_t v) { return static_cast<std::uint8_t>(v); }

// One read-modify-write of the register. An unchanged value is not written
// again: the PTT is re-asserted on every tick, and the device needs no call
// for a line that already stands where it should.
template <typename Change>
void Modify(Keyer& keyer, Change change) {
  if (!keyer.port) return;
  const std::uint8_t before = keyer.port->Read();
  const std::uint8_t after = change(before);
  if (after != before) keyer.port->Write(after);
}

void SetOrClear(Keyer& keyer, int bit, bool set) {
  Modify(keyer, [&](std::uint8_t v) { return Byte(set ? SetBit(v, bit) : ClearBit(v, bit)); });
}

bool Parallel(const Keyer& keyer) { return keyer.portKind == PortKind::kParallel; }

// An error box shows 61 places of a message without a separator of its own:
// a long device path gives way at its end, the reason is read whole.
constexpr std::size_t kProblemShown = 61;

std::string ProblemText(const std::string& name, const std::string& problem) {
  const std::size_t reasonAt = problem.rfind(": ");
  if (reasonAt == std::string::npos) return CutWithEllipsis(name + " " + problem, kProblemShown);
  return FitValueBeforeReason(name + " " + problem.substr(0, reasonAt), problem.substr(reasonAt), kProblemShown);
}

// Opens and binds the port; the old register goes with its device. The port
// already bound stays open: reopening would only glitch its lines. One that
// could not key is opened again (the adapter may be plugged in by now).
std::string Bind(Keyer& keyer, PortKind kind, const std::string& device, std::string name) {
  if (keyer.port && keyer.portKind == kind && keyer.KeyingPortName == name && keyer.PortProblem.empty())
    return name;
  keyer.port.reset();  // the device is free before it opens again
  keyer.port = keyer.machine.openRegister ? keyer.machine.openRegister(kind, device) : nullptr;
  keyer.portKind = keyer.port ? std::optional<PortKind>(kind) : std::nullopt;
  const std::string problem = keyer.port ? keyer.port->Problem() : "";
  keyer.PortProblem = problem.empty() ? "" : ProblemText(name, problem);
  keyer.KeyingPortName = std::move(name);
  return keyer.KeyingPortName;
}

// The port whose register is reg, bound; "" when none has it.
std::string BindMatching(Logger& logger, Keyer& keyer, std::uint16_t reg) {
  const PortTable& ports = logger.ports;
  std::string name;
  for (int n = 1; n <= ComPortCount(ports); ++n) {
    const std::uint16_t base = ComPortBase(ports, n);
    if (base != 0 && reg == base + 4)
      name = Bind(keyer, PortKind::kSerial, ports.com[static_cast<std::size_t>(n - 1)],
                  "COM" + std::to_string(n));
  }
  for (int n = 1; n <= LptPortCount(ports); ++n) {
    const std::uint16_t base = LptPortBase(ports, n);
    if (base != 0 && reg == base + 2)
      name = Bind(keyer, PortKind::kParallel, ports.lpt[static_cast<std::size_t>(n - 1)],
                  "LPT" + std::to_string(n));
  }
  return name;
}

}  // namespace

void KeyLine(Keyer& keyer, bool down) {
  if (Parallel(keyer))
    SetOrClear(keyer, kParallelSelectIn, !down);
  else
    SetOrClear(keyer, kSerialDtr, down);
}

void PttLine(Keyer& keyer, bool on) {
  if (Parallel(keyer))
    SetOrClear(keyer, kParallelAutoFeed, !on);
  else
    SetOrClear(keyer, kSerialRts, on);
}

void StopKeyingHeld(Logger& logger, Keyer& keyer) {
  KeyLine(keyer, false);
  if (Parallel(keyer)) SetOrClear(keyer, kParallelStrobe, true);
  keyer.machine.tone->Off();
  if (keyer.backEnd) keyer.backEnd->Abort();
  keyer.ElementTicks = 0;
  keyer.ElementIndex = 0;
  keyer.SendBuffer.Clear();
  keyer.CqLoopTimer = 0;
  logger.flags.CqLoopPaused = true;
}

void ReleaseLinesHeld(Keyer& keyer) {
  keyer.VoiceTransmit = false;
  if (Parallel(keyer))
    Modify(keyer, [](std::uint8_t v) {
      return Byte(ClearBit(SetBit(SetBit(v, kParallelSelectIn), kParallelAutoFeed), kParallelStrobe));
    });
  else
    Modify(keyer, [](std::uint8_t v) { return Byte(ClearBit(ClearBit(ClearBit(v, kSerialDtr), kSerialRts), kSerialOut2)); });
}

std::string BindKeyingPort(Logger& logger, std::uint16_t reg) {
  Keyer& keyer = *logger.keyer;
  std::string name;
  bool external = false;
  {
    std::lock_guard lock(keyer.mutex);
    external = UsesExternalKeyer(keyer);
    name = external ? BindExternalKeyer(keyer) : BindMatching(logger, keyer, reg);
    if (!name.empty()) {
      PttLine(keyer, false);
      StopKeyingHeld(logger, keyer);
    }
  }
  if (!name.empty() || external) ReportPortProblem(logger);
  return name;
}

void ReportPortProblem(Logger& logger) {
  std::string problem;
  {
    std::lock_guard lock(logger.keyer->mutex);
    problem = logger.keyer->PortProblem;
  }
  if (problem.empty()) return;
  Screen& s = logger.screen();
  const WindowState caller = s.SaveState();
  ErrorBox(logger.console, logger.popups, problem);
  s.RestoreState(caller);
}

void StopKeying(Logger& logger) {
  Keyer& keyer = *logger.keyer;
  std::lock_guard lock(keyer.mutex);
  StopKeyingHeld(logger, keyer);
}

void ReleaseLines(Logger& logger) {
  Keyer& keyer = *logger.keyer;
  std::lock_guard lock(keyer.mutex);
  ReleaseLinesHeld(keyer);
}

void ResumeAfterStop(Logger& logger) {
  Keyer& keyer = *logger.keyer;
  std::lock_guard lock(keyer.mutex);
  StopKeyingHeld(logger, keyer);
  ReleaseLinesHeld(keyer);
  ResumeKeyingLines();
  // The stop told an external keyer to let go; it is taken up again.
  if (keyer.backEnd) keyer.backEnd->Resume();
}

void SwitchVoiceTransmit(Logger& logger, bool on) {
  Keyer& keyer = *logger.keyer;
  std::lock_guard lock(keyer.mutex);
  keyer.VoiceTransmit = on;
  // CapsLock's transmit stays as the operator left it.
  const bool ssbSwitch = logger.table.CurrentMode == kModeSsb && logger.flags.PttKeyState;
  PttLine(keyer, on || ssbSwitch);
  if (keyer.machine.catPtt) keyer.machine.catPtt(on || ssbSwitch);
}

std::string SwitchKeyingPort(Logger& logger, std::uint16_t reg) {
  Keyer& keyer = *logger.keyer;
  std::string name;
  {
    std::lock_guard lock(keyer.mutex);
    ReleaseLinesHeld(keyer);
    LeaveExternalKeyer(keyer);
    ChooseKeyingPort(logger.contest, reg);
    name = BindMatching(logger, keyer, reg);
    if (!name.empty() && Parallel(keyer)) {
      SetOrClear(keyer, kParallelStrobe, true);
      SetOrClear(keyer, kParallelSelectIn, true);
    }
  }
  if (!name.empty()) ReportPortProblem(logger);
  return name;
}

}  // namespace zelmor
