#pragma once
// ZELMOR_CLUSTER names the DX cluster and RBN nodes the band map is fed
// from: HOST:PORT, several separated by commas.
#include <string>
#include <string_view>
#include <vector>

namespace zelmor {

constexpr std::string_view kClusterSettingName = "ZELMOR_CLUSTER";

struct ClusterNode {
  std::string host;
  int port = 0;
  bool operator==(const ClusterNode&) const = default;
};

struct ParsedClusterSetting {
  std::vector<ClusterNode> nodes;  // empty when refused
  std::string error;               // why, naming the setting
};

ParsedClusterSetting ParseClusterSetting(std::string_view text);

// ZELMOR_SPOT_MINUTES: how long a spot is kept after it was last heard,
// 1 to 120 minutes; 0 for a value that is not one.
constexpr std::string_view kSpotMinutesSettingName = "ZELMOR_SPOT_MINUTES";
int ParseSpotMinutes(std::string_view text);

}  // namespace zelmor
