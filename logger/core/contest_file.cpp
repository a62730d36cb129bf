#include "logger/core/contest_file.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <tuple>
#include <optional>
#include <utility>
#include <vector>

#include "lib/console/files.h"
#include "lib/util/ports.h"
#include "lib/util/text.h"

namespace zelmor {
namespace {

// 1-based line numbers of the file's fields.
constexpr int kOwnCallLine = 1, kModeLine = 2, kOperatorLine = 3, kHomeLine = 4, kPortableLine = 5,
              kClassLine = 6, kPortLine = 7, kFirstMessageLine = 8, kTicksLine = 20, kQrqLine = 21,
              kDbaseLine = 22;

constexpr std::string_view kDbaseOff = "FALSE";
constexpr std::string_view kDbaseOnText = "TRUE";
constexpr std::string_view kScpName = "SCP";
constexpr std::string_view kOnText = "ON";
constexpr std::string_view kOffText = "OFF";

std::string Cut(std::string_view text, std::size_t max) { return std::string(text.substr(0, max)); }

// A decimal whole number, blanks around it allowed, as the file's writer
// and a hand editor would leave it.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return std::nullopt;
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range && end == text.data() + text.size())
    return std::numeric_limits<std::int64_t>::max();  // all digits: a number, just far too large for any field
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A stored register is good when it is the modem control register of a
// serial port or the control register of a parallel port this machine has.
bool IsKeyingRegister(const PortTable& ports, std::int64_t value) {
  for (int n = 1; n <= ComPortCount(ports); ++n)
    if (const auto base = ComPortBase(ports, n); base != 0 && value == base + 4) return true;
  for (int n = 1; n <= LptPortCount(ports); ++n)
    if (const auto base = LptPortBase(ports, n); base != 0 && value == base + 2) return true;
  return false;
}

// An unknown register falls back to the first parallel port present. On a
// machine with no parallel port at all that rule would give register 2,
// which names nothing; the start-up default is kept instead. It matches no
// port either, so the keyer stays unbound and keys nothing until the
// operator picks a port with COM or LPT: we never key a serial line the
// operator did not choose.
std::uint16_t FallbackKeyingPort(const PortTable& ports) {
  for (int n = 1; n <= LptPortCount(ports); ++n)
    if (const auto base = LptPortBase(ports, n); base != 0) return static_cast<std::uint16_t>(base + 2);
  return kDefaultKeyingPort;
}

// A stored register as the operator knows it: the DOS port it belongs to.
std::string RegisterName(std::int64_t value) {
  for (std::size_t i = 0; i < kComBases.size(); ++i)
    if (value == kComBases[i] + 4) return "COM" + std::to_string(i + 1);
  for (std::size_t i = 0; i < kLptBases.size(); ++i)
    if (value == kLptBases[i] + 2) return "LPT" + std::to_string(i + 1);
  return std::to_string(value);
}

std::string FallbackNotice(const PortTable& ports, std::int64_t stored, std::uint16_t fallback) {
  std::string instead = "no port keys";
  if (IsKeyingRegister(ports, fallback)) instead = "keying " + RegisterName(fallback);
  return "Keying port " + RegisterName(stored) + " is not on this machine; " + instead + " ";
}

// A line quoted in a notice is cut to this, so the notice fits its box.
constexpr std::size_t kQuotedMax = 12;

// A "NAME=VALUE" line after the 22, its name and value upper-cased and
// without the blanks around them; nothing for a line without '='.
struct Setting {
  std::string name, value;
};
std::optional<Setting> SettingOf(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Setting{UpcaseText(TrimBlanks(line.substr(0, equals))), UpcaseText(TrimBlanks(line.substr(equals + 1)))};
}

// The lines after the 22: the settings this version knows set `data`, a
// later line winning; the others are kept as they are. A known setting
// whose value cannot be read leaves what was there and returns a notice.
std::string ReadAddedSettings(std::string_view name, const std::vector<std::string>& lines, ContestData& data) {
  std::string notice;
  for (std::size_t i = kContestFileLines; i < lines.size(); ++i) {
    const std::optional<Setting> setting = SettingOf(lines[i]);
    if (!setting || setting->name != kScpName) {
      data.OtherSettings.push_back(lines[i]);
      continue;
    }
    if (setting->value == kOnText || setting->value == kOffText) {
      data.ScpOn = setting->value == kOnText;
      continue;
    }
    if (notice.empty())
      notice = std::string(name) + " line " + std::to_string(i + 1) + ": \"" + CutWithEllipsis(lines[i], kQuotedMax) +
               "\" not ON/OFF; SCP stays " + (data.ScpOn ? "ON." : "OFF.");
  }
  return notice;
}

struct LineFault {
  int line;
  std::string_view what;
};

}  // namespace

bool SameSettings(const ContestData& a, const ContestData& b) {
  const auto settings = [](const ContestData& d) {
    return std::tie(d.OwnCall, d.ModeCategory, d.OperatorName, d.HomeAddress, d.PortableAddress, d.StationClass,
                    d.KeyingPort, d.CwMessages, d.QrqStep, d.DbaseOn, d.ScpOn);
  };
  return settings(a) == settings(b);
}

bool ValidContestName(std::string_view name) {
  return !name.empty() && name.find_first_of(" ()*+,./:;<=>?[\\]") == std::string_view::npos;
}

std::array<std::string, kCwMessageCount> DefaultCwMessages(std::string_view ownCall) {
  const std::string call(ownCall);
  const std::array<std::string, kCwMessageCount> texts = {
      "+CQ SP " + call + " " + call,
      "+%2 -%3",
      "+TU -" + call + "SP",
      call,
      "%1",
      "QRZ? " + call,
      "RST?",
      "CL?",
      "SRI QSO B4 ",
      "%1#### +%4 %2 -%3",
      "",
      "",
  };
  std::array<std::string, kCwMessageCount> messages;
  for (std::size_t i = 0; i < kCwMessageCount; ++i) messages[i] = Cut(texts[i], kCwMessageMax);
  return messages;
}

ContestFileStatus ReadContestFile(std::string_view name, const PortTable& ports, ContestData& data) {
  ContestFileStatus status;
  std::vector<std::string> lines;
  if (int err = ReadTextLines(name, lines)) {
    status.err = err;
    return status;
  }
  const auto fail = [&](LineFault fault) {
    status.line = fault.line;
    status.message = std::string(name) + ": line " + std::to_string(fault.line) + ": " + std::string(fault.what);
    return status;
  };
  if (lines.size() < kContestFileLines)
    return fail({static_cast<int>(lines.size()) + 1, "missing, the file ends too early"});
  const auto line = [&](int n) -> std::string_view { return lines[static_cast<std::size_t>(n - 1)]; };

  // Numbers first, so a bad file leaves `data` as it was.
  const auto port = WholeNumber(line(kPortLine));
  if (!port) return fail({kPortLine, "not a number"});
  const auto ticks = WholeNumber(line(kTicksLine));
  if (!ticks) return fail({kTicksLine, "not a number"});
  if (*ticks < 0 || *ticks > std::numeric_limits<std::uint32_t>::max()) return fail({kTicksLine, "number out of range"});
  const auto qrq = WholeNumber(line(kQrqLine));
  if (!qrq) return fail({kQrqLine, "not a number"});
  if (*qrq < 0 || *qrq > std::numeric_limits<std::uint8_t>::max()) return fail({kQrqLine, "number out of range"});

  ContestData read;
  read.OwnCall = Cut(line(kOwnCallLine), kOwnCallMax);
  read.ModeCategory = Cut(line(kModeLine), kModeCategoryMax);
  read.OperatorName = Cut(line(kOperatorLine), kNameLineMax);
  read.HomeAddress = Cut(line(kHomeLine), kNameLineMax);
  read.PortableAddress = Cut(line(kPortableLine), kNameLineMax);
  read.StationClass = Cut(line(kClassLine), kStationClassMax);
  // An address from another machine is not one of our ports in this run; it
  // stays the chosen one, so an adapter unplugged today keys again once it
  // is back. Only a number beyond 16 bits, which names no port anywhere, is
  // replaced.
  const bool fits = *port >= 0 && *port <= std::numeric_limits<std::uint16_t>::max();
  if (IsKeyingRegister(ports, *port)) {
    read.KeyingPort = static_cast<std::uint16_t>(*port);
  } else {
    const std::uint16_t standIn = FallbackKeyingPort(ports);
    if (fits) {
      read.KeyingPort = static_cast<std::uint16_t>(*port);
      read.StandInKeyingPort = standIn;
    } else {
      read.KeyingPort = standIn;
    }
    // The start-up default names no port: a contest set up without one asked for none.
    if (*port != kDefaultKeyingPort) status.portNotice = FallbackNotice(ports, *port, standIn);
  }
  for (std::size_t i = 0; i < kCwMessageCount; ++i)
    read.CwMessages[i] = Cut(line(kFirstMessageLine + static_cast<int>(i)), kCwMessageMax);
  read.OperatingTicks = static_cast<std::uint32_t>(*ticks);
  read.QrqStep = static_cast<std::uint8_t>(*qrq);
  // Only an explicit FALSE turns the database off; anything else, even an
  // empty line, leaves it on.
  read.DbaseOn = Cut(line(kDbaseLine), kDbaseLineMax) != kDbaseOff;
  status.settingsNotice = ReadAddedSettings(name, lines, read);
  data = std::move(read);
  return status;
}

std::string ContestFileText(const ContestData& data) {
  std::vector<std::string> lines;
  lines.reserve(kContestFileLines + 1 + data.OtherSettings.size());
  lines.push_back(Cut(data.OwnCall, kOwnCallMax));
  lines.push_back(Cut(data.ModeCategory, kModeCategoryMax));
  lines.push_back(Cut(data.OperatorName, kNameLineMax));
  lines.push_back(Cut(data.HomeAddress, kNameLineMax));
  lines.push_back(Cut(data.PortableAddress, kNameLineMax));
  lines.push_back(Cut(data.StationClass, kStationClassMax));
  lines.push_back(std::to_string(data.KeyingPort));
  for (const std::string& message : data.CwMessages) lines.push_back(Cut(message, kCwMessageMax));
  lines.push_back(std::to_string(data.OperatingTicks));
  lines.push_back(std::to_string(data.QrqStep));
  lines.emplace_back(data.DbaseOn ? kDbaseOnText : kDbaseOff);
  lines.push_back(std::string(kScpName) + "=" + std::string(data.ScpOn ? kOnText : kOffText));
  lines.insert(lines.end(), data.OtherSettings.begin(), data.OtherSettings.end());
  return JoinCrLf(lines);
}

int WriteContestFile(std::string_view name, const ContestData& data) {
  return WriteFileAtomic(name, ContestFileText(data));
}

}  // namespace zelmor
