#pragma once
// ZELMOR_NET names the servers of the shared log, ZELMOR_STATION this
// position's name in it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmor {

constexpr std::string_view kNetSettingName = "ZELMOR_NET";
constexpr std::string_view kStationSettingName = "ZELMOR_STATION";

struct NetSetting {
  std::vector<std::string> servers;  // nats://HOST[:PORT]
  std::string station;
};

struct ParsedNetSetting {
  std::optional<NetSetting> net;  // nothing when the setting is refused
  std::string error;              // why
};

// `servers`: nats://HOST[:PORT] separated by commas. `station`: 1-8 letters
// or digits; empty or unset: the host name's letters and digits, cut to 8.
ParsedNetSetting ParseNetSetting(std::string_view servers, const char* station, std::string_view hostName);

// The stream of a contest and the subject of a position's QSOs in it.
std::string StreamNameOf(std::string_view contest);
std::string SubjectOf(std::string_view contest, std::string_view station);

}  // namespace zelmor
