#include "logger/commands/keyer_commands.h"

#include <algorithm>

#include "lib/util/ports.h"
#include "logger/commands/decimal.h"
#include "logger/screens/settings_panel.h"
#include "logger/keyer/cq_loop.h"
#include "logger/keyer/keyer.h"
#include "logger/keyer/lines.h"

namespace zelmor {
namespace {

constexpr std::int32_t kUserTicksPerSecond = 18;
constexpr std::int32_t kDefaultLoopDelay = 35;  // shown as 2 seconds
constexpr int kMaxAcceleratedWpm = 60;
constexpr int kPortStatusEnd = 37;

// Characters from..from+count-1 of the text (1-based), as far as it goes.
std::string_view Chars(std::string_view text, std::size_t from, std::size_t count) {
  return from > text.size() ? std::string_view{} : text.substr(from - 1, count);
}

enum class PortKindWord { kCom, kLpt };

// COMn / LPTn. The digit is the 4th character; a port above the count the
// machine reports is refused on the status line. A digit 1..4 selects that
// port's register, any other character keeps the register in use but still
// rebinds it and shows the text. Without a 4th character nothing is
// selected: the old port's lines are only made idle.
void PortCommand(Logger& logger, std::string_view text, PortKindWord kind) {
  if (!logger.keyer) return;
  const bool com = kind == PortKindWord::kCom;
  if (text.size() < 4) {
    ReleaseLines(logger);
    return;
  }
  const char n = text[3];
  const int count = com ? ComPortCount(logger.ports) : LptPortCount(logger.ports);
  const int digit = n - '0';
  // A digit up to the count may still name a port missing below the highest
  // one (its base reads as 0): the machine has no such port either.
  const std::uint16_t base = digit >= 1 && digit <= 4 ? (com ? ComPortBase(logger.ports, digit)
                                                              : LptPortBase(logger.ports, digit))
                                                      : 0;
  if (n > '0' + count || (digit >= 1 && digit <= 4 && base == 0)) {
    ReleaseLines(logger);
    ShowStatus(logger, kPortStatusEnd, std::string("  No ") + (com ? "COM" : "LPT") + n + "on this machine...");
    return;
  }
  const std::uint16_t reg = base != 0 ? static_cast<std::uint16_t>(base + (com ? 4 : 2)) : ActiveKeyingPort(logger.contest);
  SwitchKeyingPort(logger, reg);
  WritePanelValue(logger, panel::kPort, text);
}

}  // namespace

void CqLoopCommand(Logger& logger, std::string_view text) {
  if (!logger.keyer) return;
  const long seconds = ReadDecimal(Chars(text, 5, 2)).value_or(0);
  const std::int32_t delay = seconds > 0 ? static_cast<std::int32_t>(seconds) * kUserTicksPerSecond : kDefaultLoopDelay;
  const bool on = ToggleCqLoop(logger, delay);
  WritePanelValue(logger, panel::kLoop, on ? "ON " + std::to_string(LoopSeconds(delay)) + " sec.  " : "OFF        ");
}

void SerialPortCommand(Logger& logger, std::string_view text) { PortCommand(logger, text, PortKindWord::kCom); }

void ParallelPortCommand(Logger& logger, std::string_view text) { PortCommand(logger, text, PortKindWord::kLpt); }

void SoundCommand(Logger& logger, std::string_view text) {
  if (!logger.keyer) return;
  const std::optional<long> hz = ReadDecimal(Chars(text, 6, 3));
  bool on = false;
  int shown = 0;
  {
    auto lock = LockKeyer(logger);
    on = logger.flags.SidetoneOn = !logger.flags.SidetoneOn;
    if (hz) logger.keyer->SidetoneHz = static_cast<std::uint16_t>(*hz);
    shown = logger.keyer->SidetoneHz;
  }
  WritePanelValue(logger, panel::kTone, on ? std::to_string(shown) + " Hz  " : "OFF   ");
}

void QrqCommand(Logger& logger, std::string_view text) {
  if (!logger.keyer) return;
  const std::optional<long> step = ReadDecimal(Chars(text, 4, 2));
  int shown = 0;
  {
    auto lock = LockKeyer(logger);
    std::uint8_t& qrq = logger.contest.QrqStep;
    if (step) qrq = static_cast<std::uint8_t>(*step);
    const int speed = logger.keyer->CwSpeed;
    if (speed + qrq > kMaxAcceleratedWpm) qrq = static_cast<std::uint8_t>(std::max(0, kMaxAcceleratedWpm - speed));
    shown = qrq;
  }
  WritePanelValue(logger, panel::kAccel, std::to_string(shown) + " WPM ");
}

}  // namespace zelmor
