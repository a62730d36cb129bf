#include "logger/core/qso_commit.h"

#include <cstddef>

#include "logger/core/clock_text.h"
#include "logger/core/contest_rules.h"
#include "logger/core/station_log.h"

namespace zelmor {

void JudgeEntry(LoggerModel& model) {
  QsoTable& t = model.table;
  QsoRecord& r = model.Current();
  const bool isNew = model.OnNewRecord();
  if (isNew) {
    r.Time = UtcTimeText(model.clock);
    r.Date = DateText(model.clock);
    r.Band = kBandTexts[static_cast<std::size_t>(t.CurrentBand)];
  }
  // With a shared log another position's QSO counts as well: any of them
  // for a new QSO, those logged before it for an older one.
  model.flags.CurrentIsDupe =
      IsDuplicateOfEarlier(t, t.CurrentRecord) ||
      FindOthersDuplicate(model.station, r, isNew ? std::string() : QsoTimeKey(r)).has_value();
  r.Points = model.flags.CurrentIsDupe ? 0 : kQsoPoints;
  if (model.contest.DbaseOn) LearnCommittedCall(model.db, r.Call.View(), r.Province.View());
}

std::string CountNewQso(LoggerModel& model) {
  QsoTable& t = model.table;
  QsoRecord& r = model.Current();
  const auto band = static_cast<std::size_t>(t.CurrentBand);
  t.PointsPerBand[band] += r.Points;
  std::string mark;
  // A province another position worked on the band is no new multiplier
  // for the station, though this position's registry takes it in.
  if (RegisterMultiplier(t, model.worked, t.CurrentRecord, true) &&
      !OthersWorked(model.station, t.CurrentBand, r.Province.View())) {
    r.MultMark = r.Province.View();
    mark = r.Province.Str();
  }
  ++t.QsoPerBand[band];
  ++t.QsoPerMode[static_cast<std::size_t>(t.CurrentMode)];
  return mark;
}

std::string RecountQsoTotals(LoggerModel& model, int e) {
  QsoTable& table = model.table;
  // The edited QSO is judged by the QSOs before it, whatever the entry line
  // processed last; a duplicate counts neither points nor a multiplier.
  const QsoRecord& edited = table.Slot(e);
  table.Slot(e).Points =
      IsDuplicateOfEarlier(table, e) || FindOthersDuplicate(model.station, edited, QsoTimeKey(edited)) ? 0 : kQsoPoints;
  model.worked.Clear();
  table.PointsPerBand.fill(0);
  table.QsoPerBand.fill(0);

  std::string mark;
  for (int j = 1; j < table.NextRecord; ++j) {
    QsoRecord& r = table.Slot(j);
    const auto band = static_cast<std::size_t>(BandIndexOf(r.Band.View()));
    if (band != 0) {  // a band no table entry knows cannot be counted
      table.PointsPerBand[band] += r.Points;
      table.QsoPerBand[band] += 1;
    }
    // Only the entry's own mark is refreshed; other records keep theirs
    // unless the registry says their province was not new.
    if (RegisterMultiplier(table, model.worked, j, true) &&
        !(j == table.CurrentRecord && OthersWorked(model.station, static_cast<int>(band), r.Province.View()))) {
      if (j == table.CurrentRecord) {
        r.MultMark = r.Province.View();
        mark = r.Province.Str();
      }
    } else if (j == table.CurrentRecord) {
      mark.assign(1, ' ');  // not new any more: the old mark is blanked
    }
  }
  return mark;
}

int QsosAfterCommit(const LoggerModel& model, bool wasNew) {
  return wasNew ? model.table.NextRecord : model.table.NextRecord - 1;
}

void AdvanceEntry(LoggerModel& model) {
  QsoTable& t = model.table;
  {
    auto guard = model.TickGuard();
    if (++t.CurrentRecord > t.NextRecord) t.NextRecord = t.CurrentRecord;
    model.Current();  // the next entry's slot exists before a tick looks for it
  }
  LoggerFlags& f = model.flags;
  f.CallWasSent = f.CallEditedAfterSend = false;
  f.CurrentIsDupe = f.SendTuOnLog = false;
}

}  // namespace zelmor
