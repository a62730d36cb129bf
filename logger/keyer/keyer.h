#pragma once
// The CW keyer's state, shared between the main thread and the two ticks.
//
// One mutex guards all of it. Every tick takes it, and so does every main
// thread writer, so a tick never sees a half-written send queue and a
// character the tick has consumed never comes back from an older copy.
// Functions taking a `Keyer&` expect the caller to hold the lock; functions
// taking only the `Logger&` take it themselves.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "lib/console/idle_latency.h"
#include "lib/console/keying.h"
#include "logger/keyer/logger.h"
#include "logger/keyer/back_end.h"
#include "logger/keyer/fixed_text.h"

namespace zelmor {

constexpr std::size_t kSendBufferMax = 255;
constexpr std::size_t kSentTextMax = 255;
constexpr std::size_t kTypeAheadMax = 8;
constexpr char kCqLoopEnd = static_cast<char>(0xFF);  // end of one CQ-loop message

// Opens the register of a port: the kind and the device the port table maps
// to it. Only the port the keyer binds is ever opened.
using RegisterOpener = std::function<std::unique_ptr<KeyingRegister>(PortKind, const std::string& device)>;

// The machine the keyer drives, owned by the keyer from its creation on.
struct KeyerMachine {
  RegisterOpener openRegister;
  std::unique_ptr<ToneOutput> tone;
  std::unique_ptr<CapsLockSource> capsLock;
  std::unique_ptr<Ticker> ticker;
  // The radio's PTT by CAT, told SSB transmit on every user tick (empty
  // without a rig). Must not wait on the radio.
  std::function<void(bool on)> catPtt;
  // Held by the tick while the send queue holds something; none in tests.
  std::unique_ptr<IdleLatencyHold> idleHold;
  // The keyer outside the program that keys in place of the lines (no name:
  // the lines).
  ExternalKeyer external;
};

struct Keyer {
  // `lock` is the logger's tick mutex, which the core takes too.
  Keyer(KeyerMachine m, std::mutex& lock);
  // Stops the ticks and leaves key and PTT idle, whatever way the logger ends.
  ~Keyer();
  Keyer(const Keyer&) = delete;
  Keyer& operator=(const Keyer&) = delete;

  std::mutex& mutex;
  KeyerMachine machine;

  // The bound port: its kind and register; none when no port matched.
  std::optional<PortKind> portKind;
  std::unique_ptr<KeyingRegister> port;
  std::string KeyingPortName;  // "COM1".."LPT3", empty when unbound
  // Why the bound port keys nothing ("COM1 /dev/ttyUSB0: <reason>"), or "".
  std::string PortProblem;
  // The external keyer while it is the bound one; the COM and LPT commands
  // let it go and go back to the lines.
  std::unique_ptr<KeyingBackEnd> backEnd;
  bool linesChosen = false;
  // The external keyer's trouble as the notice on the panel's port row
  // shows it ("" when none is shown); the main thread's alone.
  std::string NoticeShown;

  FixedText<kSendBufferMax> SendBuffer;
  FixedText<kSentTextMax> SentText;  // letters, digits and "/" keyed since the last message key

  std::uint8_t ElementIndex = 0;
  std::uint16_t ElementTicks = 0;
  std::uint16_t DotTicks = 9, DashTicks = 27, ElementSpaceTicks = 6, LetterSpaceTicks = 27;
  std::int32_t PttLeadCounter = -1;
  // The voice keyer holds the PTT for a message: the user tick keeps it on
  // in SSB as it keeps CapsLock's, and every stop lets it go.
  bool VoiceTransmit = false;

  std::uint8_t CwSpeed = 22;
  std::uint8_t TimingSpeed = 22;  // the speed the four lengths were last computed for
  std::uint16_t DashWeight = 600;
  double SpaceRatio = 1.0;
  // Set by the ratio keys, whose values sit on tenths; a value from a setup
  // file (or the start value) is compared as it stands.
  bool SpaceRatioStepped = false;
  std::uint16_t SidetoneHz = 500;

  std::int32_t CqLoopTimer = 0;
  std::int32_t CqLoopDelay = 0;
  // The F1 loop repeats F1's voice message rather than its CW text (F1 last
  // went out as voice); the tick then only says when it is due, and the
  // main thread plays it.
  bool CqLoopVoice = false;
  bool CqLoopVoiceDue = false;

  std::array<char, 8> ClockText{};
  std::uint8_t ClockCountdown = 0;
  std::uint32_t TickDivider = 0;
};

// Makes the logger's keyer with the start values (speed 22, weight 600,
// ratio 1.0, 500 Hz, no port bound) and switches CapsLock off, so an SSB
// station starts in receive. Runs before any file is read.
void CreateKeyer(Logger& logger, KeyerMachine machine);

// The keyer's lock, for the main thread's writers of state the ticks read
// (the send queue, the keyer's fields, the entry record, CurrentMode, the
// flags, TypeAheadText, OperatingTicks, the messages): the logger's tick
// mutex, the same lock as Logger::TickGuard.
std::unique_lock<std::mutex> LockKeyer(Logger& logger);

}  // namespace zelmor
