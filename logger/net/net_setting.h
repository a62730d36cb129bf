#pragma once
// ZELMOR_NET names the servers of the shared log, ZELMOR_STATION this
// position's name in it; ZELMOR_NET_CREDS a NATS credentials file and
// ZELMOR_NET_CA the certificates that vouch for a TLS server.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmor {

constexpr std::string_view kNetSettingName = "ZELMOR_NET";
constexpr std::string_view kStationSettingName = "ZELMOR_STATION";
constexpr std::string_view kNetCredsSettingName = "ZELMOR_NET_CREDS";
constexpr std::string_view kNetCaSettingName = "ZELMOR_NET_CA";

struct NetSetting {
  std::vector<std::string> servers;  // nats://[USER:PASSWORD@]HOST[:PORT] or tls://...
  std::string station;
  std::string credsFile;  // empty: none
  std::string caFile;     // empty: the system's certificates
};

struct ParsedNetSetting {
  std::optional<NetSetting> net;  // nothing when the setting is refused
  std::string error;              // why
};

// `servers`: URLs separated by commas. `station`: 1-8 letters or digits;
// empty or unset: made from the host name and `machineId` (see
// DefaultStationName).
ParsedNetSetting ParseNetSetting(std::string_view servers, const char* station, std::string_view hostName,
                                 std::string_view machineId);

// A position's name when none is set: up to four letters or digits of the
// host name and four of a hash of the machine's identity, so that two
// machines with one host name (a cloned image) are told apart.
std::string DefaultStationName(std::string_view hostName, std::string_view machineId);

// The servers as the screen may show them: a password in a URL is hidden.
std::string ShownServers(std::string_view servers);

// The stream of a contest and the subject of a position's QSOs in it.
std::string StreamNameOf(std::string_view contest);
std::string SubjectOf(std::string_view contest, std::string_view station);
// The subject on which a position's name is claimed: outside the stream.
std::string ClaimSubjectOf(std::string_view contest, std::string_view station);
// The subject of the station's spots: outside the stream too.
std::string SpotSubjectOf(std::string_view contest);

}  // namespace zelmor
