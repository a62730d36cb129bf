#include "logger/keyer/choose_keyer.h"

#include "logger/keyer/keyer_setting.h"
#include "logger/keyer/traced_back_end.h"

namespace zelmor {
namespace {

// The panel's name for a setting that names no keyer it knows: the lines
// are not keyed behind the operator's back.
constexpr const char* kNoKeyerName = "NONE";

std::function<OpenedKeyer()> Traced(std::function<OpenedKeyer()> open, KeyingTrace& trace) {
  return [open = std::move(open), &trace] {
    OpenedKeyer opened = open();
    opened.backEnd = TracedBackEnd(std::move(opened.backEnd), trace);
    return opened;
  };
}

}  // namespace

ExternalKeyer ChooseExternalKeyer(const char* text, KeyingTrace& trace, KeyerOpeners openers) {
  const KeyerSetting setting = ParseKeyerSetting(text);
  ExternalKeyer external;
  if (setting.kind == KeyerKind::kLines && setting.problem.empty()) return external;
  external.name = setting.kind == KeyerKind::kLines ? kNoKeyerName : KeyerKindName(setting.kind);
  external.setting = setting.text;
  external.problem = setting.problem;
  if (!external.problem.empty()) return external;
  std::function<OpenedKeyer()> open;
  switch (setting.kind) {
    case KeyerKind::kWinKeyer:
      if (openers.winKeyer) open = [f = openers.winKeyer, device = setting.device] { return f(device); };
      break;
    case KeyerKind::kCwdaemon:
      if (openers.cwdaemon)
        open = [f = openers.cwdaemon, host = setting.host, port = setting.port] { return f(host, port); };
      break;
    case KeyerKind::kRig:
      if (!openers.rig) external.problem = "no radio is set (ZELMOR_RIG)";
      open = openers.rig;
      break;
    case KeyerKind::kLines: break;
  }
  if (!open && external.problem.empty()) external.problem = "this keyer cannot be used in this build";
  if (open) external.open = Traced(std::move(open), trace);
  return external;
}

}  // namespace zelmor
