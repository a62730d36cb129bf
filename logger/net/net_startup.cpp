#include "logger/net/net_startup.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "logger/core/station_file.h"
#include "logger/core/station_outbox.h"
#include "logger/net/jetstream_log.h"
#include "logger/net/net_link.h"
#include "logger/net/net_setting.h"

namespace zelmor {
namespace {

// The link of the running logger, for the exit paths that never unwind to
// its owner (a run-time error ends through exit()).
std::atomic<NetLink*> g_running{nullptr};

void StopRunningNet() {
  if (NetLink* link = g_running.load()) link->Stop();
}

// A setting that names no shared log it can use: the reason, every time.
class RefusedLog final : public SharedLog {
 public:
  explicit RefusedLog(std::string why) : why_(std::move(why)) {}
  std::string Open() override { return why_; }
  std::string Subscribe(std::uint64_t, Deliver) override { return why_; }
  std::string Publish(const StationQso&) override { return why_; }
  bool Connected() override { return false; }
  void Close() override {}

 private:
  std::string why_;
};

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

}  // namespace

void StartNet(Logger& logger, const char* servers, const char* station, std::function<void()> wake) {
  if (!servers || !*servers) return;
  const ParsedNetSetting parsed = ParseNetSetting(servers, station, HostName());
  std::unique_ptr<SharedLog> shared;
  NetTiming timing;
  StationOutbox outbox;
  if (parsed.net) {
    logger.station.own = parsed.net->station;
    LoadStationFile(StationFileName(logger.ContestName), logger.station);
    QueueUnsharedQsos(outbox, logger.station, logger.table);
    shared = MakeJetStreamLog(parsed.net->servers, logger.ContestName);
  } else {
    shared = std::make_unique<RefusedLog>(parsed.error);
    timing.retryMs = 60'000;
  }
  std::shared_ptr<NetLink> link =
      NetLink::Start(std::move(shared), logger.station.lastSequence, std::move(outbox), std::move(wake), timing);
  link->followed.servers = servers;
  logger.NetStationText = logger.station.own.substr(0, 6);
  logger.NetStateText = "NET --";
  static const bool exitHook = std::atexit(StopRunningNet) == 0;
  (void)exitHook;
  g_running = link.get();
  logger.net = std::shared_ptr<NetLink>(link.get(), [link](NetLink* p) mutable {
    g_running = nullptr;
    p->Stop();
    link.reset();
  });
}

}  // namespace zelmor
