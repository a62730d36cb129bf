#include "logger/entry/rig_follow.h"

#include "logger/core/bands.h"
#include "logger/screens/navigation.h"
#include "logger/screens/band_map.h"
#include "logger/screens/score_panel.h"
#include "logger/rig/rig_link.h"

namespace zelmor {
namespace {

// The notice line: above the log box, below the banner.
constexpr int kNoticeRow = 7, kNoticeCol = 2, kNoticeWidth = 59;
constexpr std::uint8_t kNoticeAttr = 0x4F;  // white on red

void ShowNotice(Logger& logger, RigLink::Followed& f, const RigReport& report) {
  const std::string text = report.problem.empty() ? "" : f.setting + ": " + report.problem;
  if (text == f.noticeText) return;
  f.noticeText = text;
  Screen& s = logger.screen();
  const WindowState entry = s.SaveState();
  if (text.empty() && f.redrawUnderNotice) {
    f.redrawUnderNotice();
  } else {
    std::string line = text.empty() ? "" : " " + text;
    line.resize(kNoticeWidth, ' ');
    s.SetWindow(1, 1, kScreenCols, kScreenRows);
    s.WriteAttr(kNoticeCol, kNoticeRow, line, text.empty() ? kNormalAttr : kNoticeAttr);
  }
  s.RestoreState(entry);
}

}  // namespace

bool TakeOverRadio(Logger& logger) {
  RigLink& rig = *logger.rig;
  RigLink::Followed& f = rig.followed;
  if (const std::uint64_t serial = rig.ReportSerial(); serial != f.serial) {
    f.serial = serial;
    const std::int64_t hzBefore = f.report.hz;
    f.report = rig.Report();
    ShowNotice(logger, f, f.report);
    // The band map marks where the radio is.
    if (f.report.hz != hzBefore && BandMapVisible(logger)) DrawBandMap(logger);
  }
  // An older QSO is the operator's alone; a move waits for the new one.
  // Outside the contest bands the radio is doing something else: its mode
  // is not taken either.
  const RadioPosition radio = f.report.position;
  if (!f.report.answering || !logger.OnNewRecord() || radio.band == 0) return false;
  QsoTable& t = logger.table;
  bool changed = false;
  if (radio.band != f.position.band) {
    f.position.band = radio.band;
    if (radio.band != t.CurrentBand) {
      t.CurrentBand = radio.band;
      DrawScorePanel(logger, t.NextRecord - 1);
      changed = true;
    }
  }
  if (radio.mode != 0 && radio.mode != f.position.mode) {
    f.position.mode = radio.mode;
    if (radio.mode != t.CurrentMode) {
      ChangeMode(logger, radio.mode);
      changed = true;
    }
  }
  return changed;
}

}  // namespace zelmor
