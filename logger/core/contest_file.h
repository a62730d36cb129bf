#pragma once
// The contest file <name>.PAR: station data, category, keying port, the
// twelve CW messages, operating time, CW acceleration and the database
// switch, as 22 CR LF text lines, then the settings added since, one
// "NAME=VALUE" line each. Read at every start-up, written when a new
// contest is set up and at every quit, so what changes during operation
// survives to the next run. A file of 22 lines (an older one) reads with
// the added settings at their defaults, and a reader of 22 lines reads ours.
// Names and values of the added settings are read case-blind, blanks
// around them ignored; lines this version does not know (a newer version's
// settings) are kept and written back after ours.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/console/port_table.h"

namespace zelmor {

constexpr std::size_t kCwMessageCount = 12;
constexpr std::uint16_t kDefaultKeyingPort = 744;  // 0x2E8

// Declared maximum lengths; longer texts are cut when read and written.
constexpr std::size_t kOwnCallMax = 35;
constexpr std::size_t kModeCategoryMax = 3;
constexpr std::size_t kNameLineMax = 35;  // operator and both addresses
constexpr std::size_t kStationClassMax = 4;
constexpr std::size_t kCwMessageMax = 35;
constexpr std::size_t kDbaseLineMax = 6;

constexpr std::size_t kContestFileLines = 22;

struct ContestData {
  std::string OwnCall;
  std::string ModeCategory;  // "CW", "SSB" or "MIX"
  std::string OperatorName;
  std::string HomeAddress;
  std::string PortableAddress;
  std::string StationClass;  // "SOSB", "SOMB" or "MOMB"
  // Register the operator chose, a serial base + 4 or a parallel base + 2:
  // what line 7 holds, kept even while its port is not on this machine.
  std::uint16_t KeyingPort = kDefaultKeyingPort;
  // Set for this run only when `KeyingPort` is not one of this machine's
  // ports (an unplugged adapter): the register that keys instead. Never
  // written, so the next run with the port back keys the chosen one.
  std::optional<std::uint16_t> StandInKeyingPort;
  std::array<std::string, kCwMessageCount> CwMessages;  // F1..F12
  std::uint32_t OperatingTicks = 0;
  std::uint8_t QrqStep = 0;  // WPM added to accelerated message parts
  bool DbaseOn = false;
  // The partial list also shows the database's and the SCP file's calls
  // and the calls one character away ("SCP=ON" or "SCP=OFF").
  bool ScpOn = true;
  // The lines after the 22 that this version does not know, in file order.
  std::vector<std::string> OtherSettings;
};

// The register the keyer drives in this run: the stand-in while the chosen
// port is missing, else the chosen one.
inline std::uint16_t ActiveKeyingPort(const ContestData& data) {
  return data.StandInKeyingPort.value_or(data.KeyingPort);
}

// The operator picks a port: it is stored and keys from now on.
inline void ChooseKeyingPort(ContestData& data, std::uint16_t reg) {
  data.KeyingPort = reg;
  data.StandInKeyingPort.reset();
}

// Equal in everything the contest file holds but the operating time, which
// ticks on by itself.
bool SameSettings(const ContestData& a, const ContestData& b);

// How reading the contest file went. A file-system failure leaves `err` set
// (report it with RunTimeError(name, "read", err)); a malformed file names
// its first bad line in `line` and `message` ("CONTEST.PAR: line 7: not a
// number"; report it with FatalMessage). The data is untouched unless Ok().
struct ContestFileStatus {
  int err = 0;
  int line = 0;  // 1-based; 0 when every line was good
  std::string message;
  // Set when the stored keying port is not one of this machine's ports (an
  // unplugged adapter, a file from another station): which it was, and
  // which port keys instead.
  std::string portNotice;
  // Set when an added setting's line could not be read (it names the line
  // and what holds instead); the other lines are read all the same.
  std::string settingsNotice;
  bool Ok() const { return err == 0 && line == 0; }
};

// A name that becomes a file name of the contest (or of a setup): not empty,
// none of: blank ( ) * + , . / : ; < = > ? [ \ ]
bool ValidContestName(std::string_view name);

// The messages a new contest starts with, built around the own call.
std::array<std::string, kCwMessageCount> DefaultCwMessages(std::string_view ownCall);

// Reads `name` (found case-blind) into `data`. A stored keying register
// that belongs to no port this machine has (`ports`) stays the chosen one;
// the stand-in for this run is the first parallel port, or, on a machine
// without one, the start-up default.
ContestFileStatus ReadContestFile(std::string_view name, const PortTable& ports,
                                  ContestData& data);

// The 22 lines of the contest file, then the added settings and the lines
// kept from the file read, CR LF after each.
std::string ContestFileText(const ContestData& data);

// Replaces `name` (its existing spelling, or `name` for a new file)
// atomically. Returns 0 or the errno, for RunTimeError(name, "write", err).
int WriteContestFile(std::string_view name, const ContestData& data);

}  // namespace zelmor
