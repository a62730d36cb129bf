#include "logger/net/net_startup.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "lib/console/files.h"
#include "lib/util/stopped_at_exit.h"
#include "logger/core/station_file.h"
#include "logger/core/station_outbox.h"
#include "logger/net/jetstream_log.h"
#include "logger/net/net_link.h"
#include "logger/net/net_setting.h"

namespace zelmor {
namespace {

// A setting that names no shared log it can use: the reason, every time.
class RefusedLog final : public SharedLog {
 public:
  explicit RefusedLog(std::string why) : why_(std::move(why)) {}
  LinkProblem Open() override { return {why_}; }
  std::string Identify(StreamIdentity&) override { return why_; }
  std::string Subscribe(std::uint64_t, Deliver) override { return why_; }
  std::string Publish(const StationQso&) override { return why_; }
  std::string PublishSpot(std::string_view) override { return why_; }
  std::string SubscribeSpots(DeliverSpot) override { return why_; }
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

// The machine's identity as systemd keeps it; empty where there is none.
std::string MachineId() {
  std::string id;
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
    if (ReadFileBytes(file, id) == 0 && !id.empty()) return id;
  return "";
}

std::string FileNotice(const std::string& name, const StationFileLoad& load) {
  // Short enough for an error box with its "Press ESC.".
  if (load.error != 0) return name + ": " + std::strerror(load.error) + " - not kept between starts";
  if (load.damaged > 0)
    return name + ": " + std::to_string(load.damaged) + (load.damaged == 1 ? " damaged record" : " damaged records") +
           ": the shared log is read again";
  return "";
}

}  // namespace

std::string StartNet(Logger& logger, const NetSettings& settings, std::function<void()> wake) {
  if (!settings.servers || !*settings.servers) return "";
  const ParsedNetSetting parsed = ParseNetSetting(settings.servers, settings.station, HostName(), MachineId());
  std::unique_ptr<SharedLog> shared;
  NetTiming timing;
  StationOutbox outbox;
  std::string notice;
  if (parsed.net) {
    logger.station.own = parsed.net->station;
    const std::string fileName = StationFileName(logger.ContestName);
    notice = FileNotice(fileName, LoadStationFile(fileName, logger.station));
    QueueUnsharedQsos(outbox, logger.station, logger.table);
    JetStreamConfig config{parsed.net->servers, logger.ContestName, parsed.net->station,
                           settings.creds ? settings.creds : "", settings.ca ? settings.ca : ""};
    shared = MakeJetStreamLog(std::move(config));
  } else {
    shared = std::make_unique<RefusedLog>(parsed.error);
    timing.retryMs = 60'000;
  }
  const NetResume resume{logger.station.own, logger.station.lastSequence, logger.station.streamCreated};
  std::shared_ptr<NetLink> link = NetLink::Start(std::move(shared), resume, std::move(outbox), std::move(wake), timing);
  link->followed.servers = ShownServers(settings.servers);
  logger.NetStationText = logger.station.own.substr(0, 6);
  logger.NetStateText = "NET --";
  logger.net = StoppedAtExit(std::move(link));
  return notice;
}

}  // namespace zelmor
