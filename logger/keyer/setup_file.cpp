#include "logger/keyer/setup_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "lib/console/fatal.h"
#include "lib/console/files.h"
#include "lib/ui/keyboard.h"
#include "logger/keyer/timing.h"

namespace zelmor {
namespace {

constexpr std::size_t kBooleanText = 14;

const char* TrueFalse(bool on) { return on ? "TRUE" : "FALSE"; }

// The real as 17 characters of exponent notation: " 1.0000000000E+00".
std::string RealText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10E", value);
  return (value < 0 ? "" : " ") + std::string(text);
}

std::string_view AfterBlanks(std::string_view line) {
  const std::size_t at = line.find_first_not_of(" \t");
  line = at == std::string_view::npos ? std::string_view{} : line.substr(at);
  if (line.size() > 1 && line[0] == '+' && line[1] != '-') line.remove_prefix(1);
  return line;
}

// A number at the start of the line, blanks before it; the rest is ignored.
std::optional<std::int64_t> Integer(std::string_view line) {
  line = AfterBlanks(line);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (ec != std::errc{} || end == line.data()) return std::nullopt;
  return value;
}

std::optional<double> Real(std::string_view line) {
  line = AfterBlanks(line);
  double value = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (ec != std::errc{} || end == line.data() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool Boolean(std::string_view line) { return line.substr(0, kBooleanText) == "TRUE"; }

template <typename T>
T LowBits(std::int64_t value) {
  return static_cast<T>(static_cast<std::uint64_t>(value));
}

// Below this a dash is keyed for seconds; no contest is worked that slowly.
constexpr std::uint8_t kSlowestSpeed = 5;
// The ratio's limits with the margin the stepped values are compared with.
constexpr double kRatioSlack = 1e-9;

bool SoundRatio(double ratio) { return ratio >= kRatioMin - kRatioSlack && ratio <= kRatioMax + kRatioSlack; }

std::string LineNotice(std::string_view name, std::size_t line) {
  return std::string(name) + " line " + std::to_string(line) + ": not a number";
}

}  // namespace

std::string SetupFileText(Logger& logger) {
  std::vector<std::string> lines;
  auto lock = LockKeyer(logger);
  const Keyer& keyer = *logger.keyer;
  const LoggerFlags& flags = logger.flags;
  lines.push_back(std::to_string(keyer.CwSpeed));
  lines.push_back(std::to_string(logger.contest.QrqStep));
  lines.push_back(TrueFalse(flags.AbbrevOn));
  lines.push_back(TrueFalse(flags.SidetoneOn));
  lines.push_back(std::to_string(keyer.SidetoneHz));
  lines.push_back(RealText(keyer.SpaceRatio));
  lines.push_back(std::to_string(keyer.DashWeight));
  lines.push_back(TrueFalse(flags.CqLoopEnabled));
  lines.push_back(std::to_string(keyer.CqLoopDelay));
  lines.push_back(TrueFalse(logger.contest.DbaseOn));
  return JoinCrLf(lines);
}

SetupRead ParseSetup(std::string_view name, const std::vector<std::string>& lines) {
  SetupRead read;
  SetupValues& v = read.values;
  for (std::size_t i = 0; i < kSetupLines; ++i) {
    if (i >= lines.size()) {
      read.notice = std::string(name) + ": only " + std::to_string(i) + " of 10 lines";
      return read;
    }
    const std::string_view line = lines[i];
    std::optional<std::int64_t> number;
    if (i == 0 || i == 1 || i == 4 || i == 6 || i == 8) {
      number = Integer(line);
      if (!number) {
        read.notice = LineNotice(name, i + 1);
        return read;
      }
    }
    switch (i) {
      case 0: v.CwSpeed = LowBits<std::uint8_t>(*number); break;
      case 1: v.QrqStep = LowBits<std::uint8_t>(*number); break;
      case 2: v.AbbrevOn = Boolean(line); break;
      case 3: v.SidetoneOn = Boolean(line); break;
      case 4: v.SidetoneHz = LowBits<std::uint16_t>(*number); break;
      case 5:
        v.SpaceRatio = Real(line);
        if (!v.SpaceRatio) {
          read.notice = LineNotice(name, i + 1);
          return read;
        }
        break;
      case 6: v.DashWeight = LowBits<std::uint16_t>(*number); break;
      case 7: v.CqLoopEnabled = Boolean(line); break;
      case 8: v.CqLoopDelay = LowBits<std::int32_t>(*number); break;
      default: v.DbaseOn = Boolean(line); break;
    }
  }
  return read;
}

std::string ApplySetup(Logger& logger, std::string_view name, const SetupValues& v) {
  std::string notice;
  auto lock = LockKeyer(logger);
  Keyer& keyer = *logger.keyer;
  LoggerFlags& flags = logger.flags;
  std::uint8_t& qrq = logger.contest.QrqStep;

  // Values that would leave no speed to time by, or would hold the key or
  // the PTT down for seconds, are refused; the setting stays as it was.
  const auto refuse = [&](std::string what) {
    if (notice.empty()) notice = std::string(name) + ": " + what + " refused";
  };
  if (v.CwSpeed && *v.CwSpeed < kSlowestSpeed)
    refuse("speed " + std::to_string(*v.CwSpeed));
  else if (v.CwSpeed)
    keyer.CwSpeed = *v.CwSpeed;
  const int speed = keyer.CwSpeed;
  const std::uint8_t wanted = v.QrqStep.value_or(qrq);
  if (speed + wanted > 255) {
    refuse("accel. " + std::to_string(wanted));
    if (speed + qrq > 255) qrq = 0;
  } else {
    qrq = wanted;
  }
  if (v.AbbrevOn) flags.AbbrevOn = *v.AbbrevOn;
  if (v.SidetoneOn) flags.SidetoneOn = *v.SidetoneOn;
  if (v.SidetoneHz) keyer.SidetoneHz = *v.SidetoneHz;
  if (v.SpaceRatio && !SoundRatio(*v.SpaceRatio)) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.3g", *v.SpaceRatio);
    refuse(std::string("ratio ") + shown);
  } else if (v.SpaceRatio) {
    keyer.SpaceRatio = *v.SpaceRatio;
    keyer.SpaceRatioStepped = false;
  }
  if (v.DashWeight && (*v.DashWeight < kDashWeightMin || *v.DashWeight > kDashWeightMax))
    refuse("weight " + std::to_string(*v.DashWeight));
  else if (v.DashWeight)
    keyer.DashWeight = *v.DashWeight;
  if (v.CqLoopEnabled) {
    // A loop switched on by a file waits for F1: a setup never calls CQ by itself.
    flags.CqLoopEnabled = *v.CqLoopEnabled;
    if (*v.CqLoopEnabled) flags.CqLoopPaused = true;
  }
  if (v.CqLoopDelay && *v.CqLoopDelay < 0) {
    // The user tick starts the F1 message whenever the loop timer has passed
    // the delay; a negative delay would call CQ by itself, loop on or off.
    refuse("delay " + std::to_string(*v.CqLoopDelay));
  } else if (v.CqLoopDelay) {
    keyer.CqLoopDelay = *v.CqLoopDelay;
  }
  if (v.DbaseOn) logger.contest.DbaseOn = *v.DbaseOn;
  SetTimingHeld(keyer, keyer.CwSpeed);
  return notice;
}

std::string ReadSetupFile(Logger& logger, std::string_view name) {
  std::vector<std::string> lines;
  const std::string file = ResolveName(name);
  if (const int err = ReadTextLines(file, lines); err != 0) RunTimeError(file, "read", err);
  const SetupRead read = ParseSetup(name, lines);
  const std::string refused = ApplySetup(logger, name, read.values);
  FlushKeyboard(logger.console);
  return read.notice.empty() ? refused : read.notice;
}

int WriteSetupFile(Logger& logger, std::string_view name) {
  return WriteFileAtomic(ResolveName(name), SetupFileText(logger));
}

}  // namespace zelmor
