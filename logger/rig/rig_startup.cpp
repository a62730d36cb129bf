#include "logger/rig/rig_startup.h"

#include <cstdlib>

#include "lib/util/stopped_at_exit.h"
#include "logger/rig/rig_link.h"
#include "logger/rig/rigctld_release.h"

namespace zelmor {
namespace {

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

void StartRig(std::shared_ptr<RigLink>& rig, const char* setting, std::function<void()> wake) {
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
  rig = StoppedAtExit(std::move(link), [] { SetRigctldReleasePtt(nullptr); });
}

std::function<void(bool)> RigPttSwitch(const std::shared_ptr<RigLink>& rig) {
  if (!rig) return {};
  RigLink* link = rig.get();
  return [link](bool on) { link->WantPtt(on); };
}

void StopRig(const std::shared_ptr<RigLink>& rig) {
  if (rig) rig->Stop();
}

}  // namespace zelmor
