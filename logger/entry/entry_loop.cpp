#include "logger/entry/entry_loop.h"

#include "logger/commands/command_line.h"
#include "logger/commands/partial_check.h"
#include "logger/commands/quit.h"
#include "logger/screens/check_panel.h"
#include "logger/core/clock_text.h"
#include "logger/entry/entry_fields.h"
#include "logger/core/file_checks.h"
#include "logger/core/log_file.h"
#include "logger/screens/main_screen.h"
#include "logger/screens/score_panel.h"
#include "logger/keyer/messages.h"

namespace zelmor {
namespace {

enum class Step { kTop, kCall, kRstSent, kRstRcvd, kProvince, kDone };

void LoopTop(Logger& logger) {
  QsoRecord& r = logger.Current();
  if (logger.OnNewRecord()) {
    auto guard = logger.TickGuard();  // the keyer's %2 sends RstSent as it is now
    r.Band = kBandTexts[static_cast<std::size_t>(logger.table.CurrentBand)];
    r.Mode = kModeTexts[static_cast<std::size_t>(logger.table.CurrentMode)];
    r.RstSent = kDefaultReports[static_cast<std::size_t>(logger.table.CurrentMode)];
    r.RstRcvd = r.RstSent.View();
  }
  WriteEntryLine(logger);
}

// A call was entered: warnings, duplicate check, database, points.
void ProcessCall(Logger& logger) {
  QsoRecord& r = logger.Current();
  const std::string call = r.Call.Str();
  CheckCallDigit(logger, call);
  if (logger.OnNewRecord()) {
    r.Band = kBandTexts[static_cast<std::size_t>(logger.table.CurrentBand)];
    r.Mode = kModeTexts[static_cast<std::size_t>(logger.table.CurrentMode)];
  }
  logger.flags.CurrentIsDupe = CheckDuplicate(logger, call, r.Band.View(), r.Mode.View(), [&logger] {
    if (logger.keyer) AbortForDupe(logger);
  });
  if (!logger.flags.CurrentIsDupe && logger.contest.DbaseOn) {
    LookUpCall(logger.db, call, logger.OnNewRecord(), r.Province);
    if (logger.db.FoundInDb) WriteEntryField(logger, column::kProvince, r.Province.View());
  }
  r.Points = logger.flags.CurrentIsDupe ? 0 : kQsoPoints;
  WriteEntryField(logger, column::kPoints, std::to_string(r.Points));
}

// The CALL text as a command, if it is one: afterwards the new entry's
// CALL is emptied, or holds the fixed prefix again. A logged QSO's call,
// typed over with a command, gets back the call it had.
CommandResult RunCommand(Logger& logger, const std::string& callBefore) {
  const CommandResult result = ProcessCommand(logger, logger.Current().Call.Str());
  QsoRecord& r = logger.Current();
  WriteEntryField(logger, column::kMode, r.Mode.View());  // a command may change them
  WriteEntryField(logger, column::kBand, r.Band.View());
  if (result != kNoCommand) {
    auto guard = logger.TickGuard();  // the keyer's %1 sends the call
    if (!logger.OnNewRecord())
      r.Call = callBefore;
    else
      r.Call = result == kCommandDonePrefix && logger.flags.FixSp ? "SP" : "";
  }
  return result;
}

// The quit dialog; true when the program is to end.
bool Quit(Logger& logger) { return QuitDialog(logger); }

Step AfterCall(Logger& logger, int exit, const std::string& callBefore) {
  switch (exit) {
    case kExitAccept:
    case kExitPrevious:
    case kExitJump:
      if (logger.Current().Call.Empty()) return Step::kProvince;
      if (RunCommand(logger, callBefore) != kNoCommand)
        return logger.QuitConfirmed ? Step::kDone : Step::kTop;
      ProcessCall(logger);
      return exit == kExitAccept ? Step::kRstSent : exit == kExitPrevious ? Step::kRstRcvd : Step::kProvince;
    case kExitPartial:
      ListPartialCalls(logger, logger.Current().Call.View());
      return Step::kTop;
    case kExitQuit:
      return Quit(logger) ? Step::kDone : Step::kTop;
    default:
      return Step::kTop;
  }
}

Step AfterRstSent(Logger& logger, int exit) {
  switch (exit) {
    case kExitAccept: return Step::kRstRcvd;
    case kExitJump: return Step::kProvince;
    case kExitPrevious:
    case kExitWiped: return Step::kTop;
    case kExitQuit: return Quit(logger) ? Step::kDone : Step::kRstSent;
    default: return Step::kRstSent;
  }
}

Step AfterRstRcvd(Logger& logger, int exit) {
  switch (exit) {
    case kExitAccept: return Step::kProvince;
    case kExitPrevious: return Step::kRstSent;
    case kExitRedrawn:
    case kExitKeyer: return Step::kRstRcvd;
    case kExitWiped: return Step::kTop;
    case kExitQuit: return Quit(logger) ? Step::kDone : Step::kRstRcvd;
    default: return Step::kProvince;
  }
}

Step AfterProvince(Logger& logger, int exit) {
  QsoRecord& r = logger.Current();
  switch (exit) {
    case kExitAccept:
      if (r.Call.Empty()) return Step::kTop;
      if (!IsProvince(r.Province.View())) {
        r.Province.Clear();
        return Step::kProvince;
      }
      CommitQso(logger);
      return Step::kTop;
    case kExitPrevious: return Step::kRstRcvd;
    case kExitJump:
    case kExitWiped: return Step::kTop;
    case kExitQuit: return Quit(logger) ? Step::kDone : Step::kProvince;
    default: return Step::kProvince;
  }
}

}  // namespace

void CommitQso(Logger& logger) {
  QsoTable& t = logger.table;
  QsoRecord& r = logger.Current();
  const bool isNew = logger.OnNewRecord();
  Screen& s = logger.screen();
  if (isNew) {
    r.Time = UtcTimeText(logger.console.clock());
    r.Date = DateText(logger.console.clock());
    r.Band = kBandTexts[static_cast<std::size_t>(t.CurrentBand)];
  }
  // The QSO's own status decides, not the call the entry line processed
  // last (Up may have left a duplicate new entry for this older QSO, or its
  // band may have moved since its call was checked).
  logger.flags.CurrentIsDupe = IsDuplicateOfEarlier(t, t.CurrentRecord);
  r.Points = logger.flags.CurrentIsDupe ? 0 : kQsoPoints;
  if (isNew) {
    t.PointsPerBand[static_cast<std::size_t>(t.CurrentBand)] += r.Points;
    WriteEntryField(logger, column::kTime, r.Time.View());
  }
  WriteEntryField(logger, column::kMode, r.Mode.View());
  s.GotoXY(column::kMultMark, logger.EntryRow);
  if (logger.contest.DbaseOn) LearnCommittedCall(logger.db, r.Call.View(), r.Province.View());
  if (isNew) {
    if (RegisterMultiplier(t, logger.worked, t.CurrentRecord, true)) {
      s.Write(r.Province.View());
      r.MultMark = r.Province.View();
    }
    ++t.QsoPerBand[static_cast<std::size_t>(t.CurrentBand)];
  } else {
    RecountTotals(logger, t.CurrentRecord);
  }
  WriteEntryField(logger, column::kPoints, std::to_string(r.Points));
  s.Write("\r\n");  // at the bottom row this scrolls the QSO window
  // The QSO is on disk before the entry line moves on.
  if (int err = StoreQsoRecord(t, t.CurrentRecord, logger.LogFileName))
    EndAfterQsoNotWritten(logger, t.CurrentRecord, err);
  if (isNew) {
    ++t.QsoPerMode[static_cast<std::size_t>(t.CurrentMode)];
    DrawScorePanel(logger, t.NextRecord);
  } else {
    DrawScorePanel(logger, t.NextRecord - 1);
  }
  if (logger.keyer) QueueTuOnLog(logger);
  {
    auto guard = logger.TickGuard();
    if (++t.CurrentRecord > t.NextRecord) t.NextRecord = t.CurrentRecord;
    logger.Current();  // the next entry's slot exists before a tick looks for it
  }
  logger.EntryRow = logger.EntryRow >= kQsoRows - 1 ? kQsoRows : logger.EntryRow + 1;
  logger.flags.CallWasSent = logger.flags.CallEditedAfterSend = false;
  logger.flags.CurrentIsDupe = logger.flags.SendTuOnLog = false;
}

void RunEntryLoop(Logger& logger) {
  Step step = Step::kTop;
  while (step != Step::kDone) {
    switch (step) {
      case Step::kTop:
        LoopTop(logger);
        step = Step::kCall;
        break;
      case Step::kCall: {
        const std::string callBefore = logger.Current().Call.Str();
        const int exit = EditCall(logger);
        WriteEntryField(logger, column::kCall, logger.Current().Call.View(), 0);
        step = AfterCall(logger, exit, callBefore);
        break;
      }
      case Step::kRstSent: {
        const int exit = EditReport(logger, column::kRstSent, logger.Current().RstSent);
        WriteEntryField(logger, column::kRstSent, logger.Current().RstSent.View(), 0);
        step = AfterRstSent(logger, exit);
        break;
      }
      case Step::kRstRcvd: {
        const int exit = EditReport(logger, column::kRstRcvd, logger.Current().RstRcvd);
        WriteEntryField(logger, column::kRstRcvd, logger.Current().RstRcvd.View(), 0);
        step = AfterRstRcvd(logger, exit);
        break;
      }
      case Step::kProvince: {
        const int exit = EditProvince(logger);
        WriteEntryField(logger, column::kProvince, logger.Current().Province.View(), 0);
        step = AfterProvince(logger, exit);
        break;
      }
      case Step::kDone:
        break;
    }
  }
}

}  // namespace zelmor
