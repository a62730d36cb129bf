#include "logger/rig/rig_startup.h"

#include <atomic>
#include <cstdlib>

#include "logger/rig/rig_link.h"
#include "logger/rig/rigctld_release.h"

namespace zelmor {
namespace {

// The link of the running logger, for the exit paths that never unwind to
// its owner (a run-time error ends through exit()).
std::atomic<RigLink*> g_running{nullptr};

void StopRunningRig() {
  if (RigLink* link = g_running.load()) link->Stop();
}

// A setting that names no radio it can open: the reason, every time.
class RefusedRadio final : public Radio {
 public:
  explicit RefusedRadio(std::string why) : why_(std::move(why)) {}
  std::string Open() override { return why_; }
  std::string Read(RadioReading&) override { return why_; }
  std::string SetPtt(bool) override { return why_; }
  void Close() override {}

 private:
  std::string why_;
};

}  // namespace

void StartRig(Logger& logger, const char* setting, std::function<void()> wake) {
  if (!setting || !*setting) return;
  const ParsedRigSetting parsed = ParseRigSetting(setting);
  std::unique_ptr<Radio> radio;
  RigTiming timing;
  if (parsed.rig) {
    radio = MakeHamlibRadio(*parsed.rig);
    if (parsed.rig->kind == RigSetting::Kind::kRigctld) ArmRigctldRelease(*parsed.rig);
  } else {
    radio = std::make_unique<RefusedRadio>(parsed.error);
    timing.retryMs = 60'000;
  }
  std::shared_ptr<RigLink> link = RigLink::Start(std::move(radio), std::move(wake), timing);
  link->followed.setting = kRigSettingName;  // the reasons name the radio's place
  SetRigctldReleasePtt(&link->PttOnFlag());
  static const bool exitHook = std::atexit(StopRunningRig) == 0;
  (void)exitHook;
  g_running = link.get();
  // The logger's handle stops the link when it goes; the thread keeps its
  // own share until it ends.
  logger.rig = std::shared_ptr<RigLink>(link.get(), [link](RigLink* p) mutable {
    g_running = nullptr;
    p->Stop();
    SetRigctldReleasePtt(nullptr);
    link.reset();
  });
}

std::function<void(bool)> RigPttSwitch(Logger& logger) {
  if (!logger.rig) return {};
  RigLink* link = logger.rig.get();
  return [link](bool on) { link->WantPtt(on); };
}

void StopRig(Logger& logger) {
  if (logger.rig) logger.rig->Stop();
}

}  // namespace zelmor
