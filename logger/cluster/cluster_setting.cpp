#include "logger/cluster/cluster_setting.h"

#include <algorithm>

namespace zelmor {

ParsedClusterSetting ParseClusterSetting(std::string_view text) {
  ParsedClusterSetting parsed;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view item = text.substr(at, comma - at);
    const std::size_t colon = item.rfind(':');
    const std::string_view host = colon == std::string_view::npos ? item : item.substr(0, colon);
    const std::string_view port = colon == std::string_view::npos ? "" : item.substr(colon + 1);
    const bool hostOk = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
    int number = 0;
    const bool portOk = !port.empty() && port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) {
      return c >= '0' && c <= '9';
    }) && (number = std::stoi(std::string(port))) > 0 && number < 65536;
    if (!hostOk || !portOk) {
      parsed.nodes.clear();
      parsed.error = std::string(kClusterSettingName) + ": not HOST:PORT: " + std::string(item);
      return parsed;
    }
    parsed.nodes.push_back({std::string(host), number});
    at = comma + 1;
  }
  return parsed;
}

int ParseSpotMinutes(std::string_view text) {
  if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  const int minutes = std::stoi(std::string(text));
  return minutes >= 1 && minutes <= 120 ? minutes : 0;
}

}  // namespace zelmor
