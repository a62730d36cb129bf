#include "logger/cluster/cluster_startup.h"

#include <atomic>
#include <cstdlib>

#include "logger/cluster/cluster_link.h"
#include "logger/cluster/cluster_setting.h"

namespace zelmor {
namespace {

// The link of the running logger, for the exit paths that never unwind to
// its owner (a run-time error ends through exit()).
std::atomic<ClusterLink*> g_running{nullptr};

void StopRunningCluster() {
  if (ClusterLink* link = g_running.load()) link->Stop();
}

}  // namespace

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
  static const bool exitHook = std::atexit(StopRunningCluster) == 0;
  (void)exitHook;
  g_running = link.get();
  logger.cluster = std::shared_ptr<ClusterLink>(link.get(), [link](ClusterLink* p) mutable {
    g_running = nullptr;
    p->Stop();
    link.reset();
  });
  return "";
}

}  // namespace zelmor
