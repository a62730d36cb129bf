#include "logger/entry/score_follow.h"

#include "logger/entry/screen_write.h"
#include "logger/score_report/score_link.h"

namespace zelmor {
namespace {

// Right in the settings panel, below the spot nodes' state, where the
// speed row leaves room.
constexpr int kStateCol = 54, kStateRow = 6;
constexpr std::uint8_t kStateAttr = 0x4F;  // the panel's white on red
// The notice line, kept left of the statistics column.
constexpr int kNoticeRow = 18, kNoticeCol = 2, kNoticeWidth = 59;
constexpr std::uint8_t kNoticeAttr = 0x4F;  // white on red

void ShowReport(Logger& logger, ScoreLink& link) {
  ScoreLink::Followed& f = link.followed;
  const std::uint64_t serial = link.ReportSerial();
  if (serial == f.serial) return;
  f.serial = serial;
  const ScoreReport report = link.Report();
  logger.ScoreStateText = report.accepted ? "SCORE OK" : "SCORE --";
  WriteOnScreen(logger, kStateCol, kStateRow, logger.ScoreStateText, kStateAttr);
  // A board that keeps failing for one reason is named once; after a post
  // it took, the next failure is named again.
  if (report.accepted || report.problem == f.problem) {
    if (report.accepted) f.problem.clear();
    return;
  }
  f.problem = report.problem;
  std::string line = " SCORE " + f.host + ": " + report.problem;
  line.resize(kNoticeWidth, ' ');
  WriteOnScreen(logger, kNoticeCol, kNoticeRow, line, kNoticeAttr);
}

}  // namespace

void TakeOverScoreLink(Logger& logger) {
  if (!logger.scoreLink) return;
  ScoreLink& link = *logger.scoreLink;
  ScoreLink::Followed& f = link.followed;
  // Tallied as the panel tallies it: a few dozen additions between keys.
  ScoreSheet sheet = SheetOf(logger);
  if (!f.handed || sheet != f.sheet) {
    link.Hand(sheet);
    f.sheet = std::move(sheet);
    f.handed = true;
  }
  ShowReport(logger, link);
}

}  // namespace zelmor
