#include "logger/net/net_setting.h"

#include <cctype>

#include "logger/core/station_qso.h"

namespace zelmor {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

ParsedNetSetting ParseNetSetting(std::string_view servers, const char* station, std::string_view hostName) {
  ParsedNetSetting parsed;
  NetSetting net;
  std::size_t at = 0;
  while (at <= servers.size()) {
    const std::size_t comma = std::min(servers.find(',', at), servers.size());
    const std::string_view url = servers.substr(at, comma - at);
    if (url.substr(0, 7) != "nats://" || url.size() == 7) {
      parsed.error = "not nats://HOST[:PORT]: " + std::string(url);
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
    for (const char c : hostName)
      if (std::isalnum(static_cast<unsigned char>(c)) && net.station.size() < kStationNameMax) net.station += c;
    if (net.station.empty()) net.station = "POS1";
  }
  parsed.net = std::move(net);
  return parsed;
}

std::string StreamNameOf(std::string_view contest) { return "ZELMOR_" + Upper(contest); }

std::string SubjectOf(std::string_view contest, std::string_view station) {
  return "zelmor." + Upper(contest) + "." + std::string(station);
}

}  // namespace zelmor
