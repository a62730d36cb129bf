#include "logger/net/net_setting.h"

#include <cctype>
#include <cstdint>

#include "logger/core/station_qso.h"

namespace zelmor {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool KnownScheme(std::string_view url) { return url.starts_with("nats://") || url.starts_with("tls://"); }

std::string_view HostPart(std::string_view url) {
  std::string_view rest = url.substr(url.find("://") + 3);
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  return rest;
}

}  // namespace

std::string DefaultStationName(std::string_view hostName, std::string_view machineId) {
  std::string name;
  for (const char c : hostName)
    if (std::isalnum(static_cast<unsigned char>(c)) && name.size() < 4) name += c;
  if (name.empty()) name = "POS";
  // FNV-1a of the machine's identity, in four base-36 figures.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : machineId) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
  constexpr std::string_view kFigures = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; i < 4; ++i, hash /= 36) name += kFigures[hash % 36];
  return name;
}

ParsedNetSetting ParseNetSetting(std::string_view servers, const char* station, std::string_view hostName,
                                 std::string_view machineId) {
  ParsedNetSetting parsed;
  NetSetting net;
  std::size_t at = 0;
  while (at <= servers.size()) {
    const std::size_t comma = std::min(servers.find(',', at), servers.size());
    const std::string_view url = servers.substr(at, comma - at);
    if (!KnownScheme(url) || HostPart(url).empty()) {
      parsed.error = "not nats://HOST[:PORT] or tls://HOST[:PORT]: " + ShownServers(url);
      return parsed;
    }
    net.servers.emplace_back(url);
    at = comma + 1;
  }
  if (station && *station) {
    net.station = station;
    if (!ValidStationName(net.station)) {
      parsed.error = std::string(kStationSettingName) + " must be 1-8 letters or digits";
      return parsed;
    }
  } else {
    net.station = DefaultStationName(hostName, machineId);
  }
  parsed.net = std::move(net);
  return parsed;
}

std::string ShownServers(std::string_view servers) {
  std::string out;
  std::size_t at = 0;
  while (at <= servers.size()) {
    const std::size_t comma = std::min(servers.find(',', at), servers.size());
    std::string url(servers.substr(at, comma - at));
    const std::size_t scheme = url.find("://");
    const std::size_t userEnd = url.rfind('@');
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    if (userEnd != std::string::npos && userEnd >= start) {
      const std::size_t colon = url.find(':', start);
      if (colon != std::string::npos && colon < userEnd) url.replace(colon + 1, userEnd - colon - 1, "***");
    }
    out += (out.empty() ? "" : ",") + url;
    at = comma + 1;
  }
  return out;
}

std::string StreamNameOf(std::string_view contest) { return "ZELMOR_" + Upper(contest); }

std::string SubjectOf(std::string_view contest, std::string_view station) {
  return "zelmor." + Upper(contest) + "." + std::string(station);
}

std::string SpotSubjectOf(std::string_view contest) { return "zelmor-spot." + Upper(contest); }

std::string ClaimSubjectOf(std::string_view contest, std::string_view station) {
  return "zelmor-claim." + Upper(contest) + "." + std::string(station);
}

}  // namespace zelmor
