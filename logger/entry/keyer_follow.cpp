#include "logger/entry/keyer_follow.h"

#include "lib/util/text.h"
#include "logger/keyer/external_keyer.h"
#include "logger/keyer/keyer.h"
#include "logger/keyer/lines.h"
#include "logger/rig/rig_link.h"
#include "logger/screens/main_screen.h"
#include "logger/screens/settings_panel.h"

namespace zelmor {
namespace {

// The panel's port row, where the radio's notice shows too.
constexpr int kNoticeRow = 7, kNoticeCol = 2, kNoticeWidth = 59;
constexpr std::uint8_t kNoticeAttr = 0x4F;  // white on red

bool RadioNoticeShown(const Logger& logger) { return logger.rig && !logger.rig->followed.noticeText.empty(); }

// The keyer as its setting names it ("winkeyer:/dev/ttyUSB0") and the
// reason; a long value gives way at its end so the reason is read whole.
std::string NoticeText(std::string_view setting, const std::string& problem) {
  constexpr std::string_view kSettingName = "ZELMOR_KEYER=";
  if (setting.substr(0, kSettingName.size()) == kSettingName) setting.remove_prefix(kSettingName.size());
  return FitValueBeforeReason(setting, ": " + problem, kNoticeWidth - 1);
}

}  // namespace

bool FollowsExternalKeyer(const Logger& logger) { return logger.keyer && UsesExternalKeyer(*logger.keyer); }

std::string PanelPortName(Logger& logger) {
  if (FollowsExternalKeyer(logger)) {
    auto lock = LockKeyer(logger);
    return logger.keyer->KeyingPortName;
  }
  return KeyingPortNameOf(logger.ports, ActiveKeyingPort(logger.contest));
}

void TakeOverKeyer(Logger& logger) {
  if (!FollowsExternalKeyer(logger)) return;
  Keyer& keyer = *logger.keyer;
  std::string problem;
  {
    auto lock = LockKeyer(logger);
    if (keyer.backEnd) problem = keyer.backEnd->Problem();
  }
  const std::string text = problem.empty() ? "" : NoticeText(keyer.machine.external.setting, problem);
  // The radio's notice covers the row: this one waits for it to go.
  if (RadioNoticeShown(logger)) {
    keyer.NoticeShown.clear();
    return;
  }
  if (text == keyer.NoticeShown) return;
  const bool wasShown = !keyer.NoticeShown.empty();
  keyer.NoticeShown = text;
  // A keyer in trouble (gone, flooding, stuck) ends the message as Esc
  // would: what is left of it would come out late, after the keyer is
  // back, and the next message key starts afresh.
  if (!text.empty() && !wasShown) StopKeying(logger);
  Screen& s = logger.screen();
  const WindowState entry = s.SaveState();
  if (text.empty()) {
    if (wasShown) DrawPanelPortRow(logger, PanelPortName(logger));
  } else {
    std::string line = " " + text;
    line.resize(kNoticeWidth, ' ');
    s.SetWindow(1, 1, kScreenCols, kScreenRows);
    s.WriteAttr(kNoticeCol, kNoticeRow, line, kNoticeAttr);
  }
  s.RestoreState(entry);
}

}  // namespace zelmor
