#include "logger/keyer/ticks.h"

#include "lib/console/signals.h"
#include "logger/core/bands.h"
#include "logger/keyer/cq_loop.h"
#include "logger/keyer/lines.h"
#include "logger/keyer/morse.h"

namespace zelmor {
namespace {

constexpr std::uint32_t kPeriodsPerUserTick = 11;
constexpr std::uint8_t kClockRedrawTicks = 5;  // redrawn when the countdown passes it
constexpr int kClockCol = 71, kClockRow = 1;

void KeyerTickHeld(Logger& logger, Keyer& keyer) {
  const bool cw = logger.table.CurrentMode == kModeCw;
  if (keyer.SendBuffer.Empty()) {
    if (cw && !keyer.VoiceTransmit) PttLine(keyer, false);
    return;
  }
  if (cw) PttLine(keyer, true);
  if (keyer.PttLeadCounter <= 0) return;  // the transmitter's lead-in
  ProcessSendBuffer(logger, keyer);
}

// True when the clock text is due to be drawn.
bool UserTickHeld(Logger& logger, Keyer& keyer, std::optional<bool> capsLock) {
  LoggerFlags& flags = logger.flags;
  if (logger.table.CurrentMode == kModeSsb) {
    // Where CapsLock cannot be read, PttKeyState is the operator's own
    // transmit switch and is followed as it stands.
    if (capsLock) flags.PttKeyState = *capsLock;
    PttLine(keyer, flags.PttKeyState || keyer.VoiceTransmit);
  }
  if (keyer.machine.catPtt)
    keyer.machine.catPtt((logger.table.CurrentMode == kModeSsb && flags.PttKeyState) || keyer.VoiceTransmit);
  ++keyer.ClockCountdown;
  if (keyer.SendBuffer.Empty())
    keyer.PttLeadCounter = -1;
  else
    ++keyer.PttLeadCounter;
  CqLoopUserTick(logger, keyer);
  if (flags.OperatingTimeRunning) ++logger.contest.OperatingTicks;
  if (keyer.ClockCountdown <= kClockRedrawTicks) return false;
  keyer.ClockText = ClockTextOf(logger.console.clock());
  keyer.ClockCountdown = 0;
  return true;
}

// Straight into the screen memory, characters only, under the screen's
// lock; then the key wait is woken so the terminal shows it.
void DrawClock(Screen& screen, const std::array<char, 8>& text) {
  {
    std::lock_guard lock(screen.Mutex());
    ScreenMemory& memory = screen.Memory();
    for (std::size_t i = 0; i < text.size(); ++i)
      memory[static_cast<std::size_t>(((kClockRow - 1) * kScreenCols + kClockCol - 1) * 2) + 2 * i] =
          static_cast<std::uint8_t>(text[i]);
    screen.Touch();
  }
  WakeKeyWait();
}

void TwoDigits(char* at, int value) {
  at[0] = static_cast<char>('0' + value / 10 % 10);
  at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::array<char, 8> ClockTextOf(const Clock& clock) {
  const DateTime now = clock.Now();
  std::array<char, 8> text{};
  TwoDigits(&text[0], now.hour);
  text[2] = ':';
  TwoDigits(&text[3], now.minute);
  text[5] = ':';
  TwoDigits(&text[6], now.second);
  return text;
}

void TimerTick(Logger& logger) {
  Keyer& keyer = *logger.keyer;
  if (TakeContinuedAfterStop()) ResumeAfterStop(logger);
  bool chained = false;
  {
    std::lock_guard lock(keyer.mutex);
    if (++keyer.TickDivider >= kPeriodsPerUserTick) {
      keyer.TickDivider = 0;
      chained = true;
    }
  }
  if (chained)
    UserTick(logger);
  else
    KeyerTick(logger);
  bool keying;
  {
    std::lock_guard lock(keyer.mutex);
    keying = !keyer.SendBuffer.Empty();
  }
  // Only this thread touches the hold while the ticks run. The last edge of
  // a message (PTT off) falls on the tick that finds the queue empty, which
  // the previous tick's request still covers.
  if (keyer.machine.idleHold) keyer.machine.idleHold->Keep(keying);
  keyer.machine.ticker->KeepPunctual(keying);
}

void KeyerTick(Logger& logger) {
  Keyer& keyer = *logger.keyer;
  std::lock_guard lock(keyer.mutex);
  KeyerTickHeld(logger, keyer);
}

void UserTick(Logger& logger) {
  Keyer& keyer = *logger.keyer;
  // Read before the lock: the source may have to ask a device.
  const std::optional<bool> capsLock = keyer.machine.capsLock ? keyer.machine.capsLock->Read() : std::nullopt;
  std::array<char, 8> clock{};
  bool draw;
  {
    std::lock_guard lock(keyer.mutex);
    draw = UserTickHeld(logger, keyer, capsLock);
    clock = keyer.ClockText;
  }
  if (draw) DrawClock(logger.screen(), clock);
}

std::string InstallKeyer(Logger& logger) {
  std::string name = BindKeyingPort(logger, ActiveKeyingPort(logger.contest));
  logger.keyer->machine.ticker->Start([&logger] { TimerTick(logger); });
  return name;
}

void RemoveKeyer(Logger& logger) {
  Keyer& keyer = *logger.keyer;
  keyer.machine.ticker->Stop();
  if (keyer.machine.idleHold) keyer.machine.idleHold->Keep(false);
  std::lock_guard lock(keyer.mutex);
  StopKeyingHeld(logger, keyer);
  ReleaseLinesHeld(keyer);
}

}  // namespace zelmor
