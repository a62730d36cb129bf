#include "logger/rig/rig_setting.h"

#include <charconv>
#include <vector>

namespace zelmor {
namespace {

std::vector<std::string_view> SplitColons(std::string_view text, std::size_t maxParts) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < maxParts) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) break;
    parts.push_back(text.substr(0, colon));
    text.remove_prefix(colon + 1);
  }
  parts.push_back(text);
  return parts;
}

std::optional<int> Number(std::string_view text, int min, int max) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

ParsedRigSetting Refused(std::string why) { return {std::nullopt, std::move(why)}; }

ParsedRigSetting Direct(std::string_view rest) {
  // MODEL:DEVICE[:BAUD]; a device path holds no colon, so the last field
  // is a baud rate only when it is a number.
  auto parts = SplitColons(rest, 3);
  if (parts.size() < 2 || parts[1].empty()) return Refused("expected hamlib:MODEL:DEVICE[:BAUD]");
  const auto model = Number(parts[0], 1, 99999999);
  if (!model) return Refused("bad Hamlib model number");
  RigSetting rig;
  rig.model = *model;
  rig.device = std::string(parts[1]);
  if (parts.size() == 3) {
    const auto baud = Number(parts[2], 50, 4000000);
    if (!baud) return Refused("bad baud rate");
    rig.baud = *baud;
  }
  return {rig, ""};
}

ParsedRigSetting Rigctld(std::string_view rest) {
  auto parts = SplitColons(rest, 2);
  if (parts[0].empty()) return Refused("expected rigctld:HOST[:PORT]");
  RigSetting rig;
  rig.kind = RigSetting::Kind::kRigctld;
  rig.host = std::string(parts[0]);
  if (parts.size() == 2) {
    const auto port = Number(parts[1], 1, 65535);
    if (!port) return Refused("bad port number");
    rig.port = *port;
  }
  return {rig, ""};
}

}  // namespace

ParsedRigSetting ParseRigSetting(std::string_view text) {
  if (text.empty()) return {};
  if (text.starts_with("hamlib:")) return Direct(text.substr(7));
  if (text.starts_with("rigctld:")) return Rigctld(text.substr(8));
  return Refused("expected hamlib:MODEL:DEVICE[:BAUD] or rigctld:HOST[:PORT]");
}

}  // namespace zelmor
