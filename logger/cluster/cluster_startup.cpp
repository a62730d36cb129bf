#include "logger/cluster/cluster_startup.h"

#include <cstdlib>

#include "lib/util/stopped_at_exit.h"
#include "logger/cluster/cluster_link.h"
#include "logger/cluster/cluster_setting.h"

namespace zelmor {

std::string StartCluster(Logger& logger, const char* setting, const char* minutes, std::function<void()> wake) {
  if (minutes && *minutes) {
    const int lifetime = ParseSpotMinutes(minutes);
    if (lifetime == 0) return std::string(kSpotMinutesSettingName) + ": not 1 to 120 minutes: " + minutes;
    logger.spots.lifetimeMicros = lifetime * kMinuteMicros;
  }
  if (!setting || !*setting) return "";
  ParsedClusterSetting parsed = ParseClusterSetting(setting);
  if (parsed.nodes.empty()) return parsed.error;
  std::shared_ptr<ClusterLink> link =
      ClusterLink::Start(std::move(parsed.nodes), logger.contest.OwnCall, std::move(wake));
  logger.ClusterStateText = "CL 0/" + std::to_string(link->Report().configured);
  logger.cluster = StoppedAtExit(std::move(link));
  return "";
}

}  // namespace zelmor
