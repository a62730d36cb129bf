#pragma once
// The machine side of the CW keyer: the register that carries the key and
// PTT lines, the sidetone, the periodic tick and the CapsLock switch. The
// keyer's logic sees only these interfaces; tests replace them with
// recorders.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zelmor {

// The register of a port that carries key and PTT, as the design addresses
// it: a serial port's modem-control register (bit 0 DTR = key, bit 1 RTS =
// PTT, bit 3 OUT2) or a parallel port's control register (bit 3 SELECT IN =
// key and bit 1 AUTO FEED = PTT, both active when clear; bit 0 STROBE).
enum class PortKind { kSerial, kParallel };

class KeyingRegister {
 public:
  virtual ~KeyingRegister() = default;
  // The value last written (the design's read-modify-write works on it).
  virtual std::uint8_t Read() const = 0;
  virtual void Write(std::uint8_t value) = 0;
  // Why the register drives no lines although a device was named ("<device>:
  // <reason>"), or "" when it drives them or was meant to drive nothing.
  virtual std::string Problem() const { return {}; }
};

// Key and PTT as the lines see them, from a register value.
constexpr bool KeyDown(PortKind kind, std::uint8_t reg) {
  return kind == PortKind::kSerial ? (reg & 0x01) != 0 : (reg & 0x08) == 0;
}
constexpr bool PttOn(PortKind kind, std::uint8_t reg) {
  return kind == PortKind::kSerial ? (reg & 0x02) != 0 : (reg & 0x02) == 0;
}

// Appends one line per change of a keying output or of the sidetone to the
// ZELMOR_TRACE file: "<microseconds since start> KEY 1|0", "PTT 1|0",
// "TONE <Hz>|0". For a keyer outside the program it records what is handed
// over instead: "TEXT "<c>"" per character (a blank for a word space),
// "SPEED <wpm>" and "ABORT". The voice keyer adds "VOICE <event> <name>":
// a message started, its first sample handed over, played to its end, or
// cut. Thread-safe; does nothing without a file.
class KeyingTrace {
 public:
  virtual ~KeyingTrace() = default;
  virtual void Key(bool down) = 0;
  virtual void Ptt(bool on) = 0;
  virtual void Tone(int hz) = 0;
  virtual void Text(char /*c*/) {}
  virtual void Speed(int /*wpm*/) {}
  virtual void Abort() {}
  virtual void Voice(const char* /*event*/, const char* /*name*/) {}
};

// The sidetone and beeps.
class ToneOutput {
 public:
  virtual ~ToneOutput() = default;
  // A pitch of 18 Hz or less is silence. Cheap when the tone already sounds.
  virtual void On(int hz) = 0;
  virtual void Off() = 0;
};

// The 200.30 Hz timebase (period 5957 / 1193182 s): calls `tick` once per
// period on a thread of its own, catching up periods it missed.
class Ticker {
 public:
  virtual ~Ticker() = default;
  virtual void Start(std::function<void()> tick) = 0;
  // Returns when no tick runs any more; safe to call twice.
  virtual void Stop() = 0;
  // While a message is keyed, each period may end with the tick thread
  // polling instead of sleeping (where it runs at real-time priority), so
  // that a core's wake-up delay never reaches the key line; never while
  // nothing is keyed.
  virtual void KeepPunctual(bool /*wanted*/) {}
};

constexpr double kTickPeriodSeconds = 5957.0 / 1193182.0;

// Where the SSB transmit switch (CapsLock) can be read.
class CapsLockSource {
 public:
  virtual ~CapsLockSource() = default;
  // The CapsLock state, or nothing when it cannot be read here.
  virtual std::optional<bool> Read() = 0;
  // Switches CapsLock off where possible (start-up: receive).
  virtual void Clear() = 0;
};

// The machine's implementations. A port device path, "virtual" or a failing
// device gives a register that keeps its value (and the trace) without
// driving anything; opening never stops the program, and a failing device
// says why in the register's Problem.
std::unique_ptr<KeyingRegister> OpenKeyingRegister(PortKind kind, const std::string& device, KeyingTrace& trace);
// Every way out puts the lines of the register opened last idle and keeps
// them there (its Write only keeps the value), so a tick that still runs
// cannot key the transmitter again. A program that goes on after that (a
// continued suspend) calls this to let the register drive its lines again.
void ResumeKeyingLines();
// The trace named by ZELMOR_TRACE (or a silent one).
std::unique_ptr<KeyingTrace> OpenKeyingTrace();
// ALSA "default" device; silent when there is no sound device.
std::unique_ptr<ToneOutput> OpenToneOutput(KeyingTrace& trace);
std::unique_ptr<Ticker> MakeTicker();
// The virtual console, a keyboard LED, or `fromTerminal` (the lock bit of
// a terminal's extended key reports), in that order.
std::unique_ptr<CapsLockSource> OpenCapsLock(std::function<std::optional<bool>()> fromTerminal);

}  // namespace zelmor
