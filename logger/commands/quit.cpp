#include "logger/commands/quit.h"

#include <cctype>
#include <string>

#include "lib/console/fatal.h"
#include "lib/ui/cells.h"
#include "lib/ui/popup.h"
#include "logger/commands/notebook_file.h"
#include "logger/core/file_checks.h"
#include "logger/core/log_file.h"
#include "logger/keyer/ticks.h"
#include "logger/net/net_link.h"
#include "logger/voice/voice_messages.h"
#include "logger/score_report/score_startup.h"

namespace zelmor {

namespace {

// Writes every file the logger keeps in memory, each tried whatever became
// of the one before; the log is rewritten only when `rewriteLog`. Returns a
// line ("\n  ...") for each file that could not be written, or "".
std::string SaveFilesSayingWhatFailed(Logger& logger, std::chrono::milliseconds patience, bool rewriteLog) {
  std::string trouble;
  if (int err = WriteContestFile(logger.ParFileName, logger.contest))
    trouble += "\n  " + logger.ParFileName + " could not be written (" + DiskTrouble(err) +
               "): CW messages, settings and operating time changed since it was last saved are not in it.";
  if (rewriteLog) {
    if (int err = RewriteLog(logger.table, logger.LogFileName))
      trouble += "\n  " + logger.LogFileName + " could not be rewritten (" + DiskTrouble(err) +
                 "). Every committed QSO is already on disk in " + logger.LogFileName + ".";
  }
  if (logger.notes.NotesUnsaved) {
    const std::string name = NoteFileName(logger);
    if (int err = WriteNotes(logger.notes, name))
      trouble += "\n  " + name + " could not be written (" + DiskTrouble(err) +
                 "): notes changed since it was last saved are not in it.";
  }
  if (logger.db.DbChanged) {
    if (int err = SaveCallDatabase(logger.db, patience))
      trouble += "\n  " + std::string(kCallDatabaseFileName) + " could not be written (" + DiskTrouble(err) +
                 "): calls learnt since it was last saved are not in it.";
  }
  return trouble;
}

// The transmitter first: the keyer is stopped and its lines idle before
// any file is written, so a file error never leaves the key down.
void StopForTheEnd(Logger& logger) {
  StopVoice(logger);
  if (logger.keyer) RemoveKeyer(logger);
  logger.console.SetIdleTask({});  // everything is written by the caller
}

}  // namespace

void SaveAllAtQuit(Logger& logger, std::chrono::milliseconds patience) {
  StopForTheEnd(logger);
  const std::string trouble = SaveFilesSayingWhatFailed(logger, patience, true);
  if (!trouble.empty()) FatalMessage("the files could not all be saved at quit:" + trouble);
}

void EndAfterQsoNotWritten(Logger& logger, int qso, int err) {
  StopForTheEnd(logger);
  // The log is the file that failed: everything else is still tried.
  const std::string trouble = SaveFilesSayingWhatFailed(logger, kCallDatabaseQuitPatience, false);
  FatalMessage(QsoNotWritten(qso, logger.LogFileName, err) + (trouble.empty() ? "" : "\nNot saved either:" + trouble));
}

bool QuitDialog(Logger& logger) {
  Screen& s = logger.screen();
  // QSOs the shared log has not stored yet stay queued in the .LOG and go
  // out at the next start: the operator hears of them before leaving.
  const int unsent = logger.net ? logger.net->Unsent() : 0;
  if (unsent == 0) {
    OpenPopup(s, logger.popups, 18, 22, 45, 24, " QUIT ", 12, 14);
  } else {
    OpenPopup(s, logger.popups, 10, 21, 70, 24, " QUIT ", 12, 14);
    s.ClrScr();
    s.GotoXY(2, 2);
    s.Write(std::to_string(unsent) + (unsent == 1 ? " QSO is" : " QSOs are") +
            " not yet shared: they go out at the next start");
  }
  if (unsent == 0) s.ClrScr();
  s.GotoXY(2, 1);
  s.Write("  Are you sure ?  (Y/N) ");
  s.GotoXY(21, 1);
  const std::uint8_t key = logger.console.ReadKey();
  ClosePopup(s, logger.popups);
  if (std::toupper(key) != 'Y' && key != '\r') {
    if (key == 0) logger.console.ReadKey();  // the scan code of a declining extended key
    s.SetWindow(kQsoWindow);
    s.GotoXY(column::kCall, logger.EntryRow);
    s.Write(std::string(14, ' '));
    s.GotoXY(column::kCall, logger.EntryRow);
    return false;
  }
  StopVoice(logger);
  if (logger.keyer) RemoveKeyer(logger);
  s.SetTextAttr(kNormalAttr);
  s.SetWindow(1, 1, kScreenCols, kScreenRows);
  s.ClrScr();
  SaveAllAtQuit(logger, kCallDatabaseQuitPatience);
  // The files are safe first: a board that does not answer costs the
  // operator a few seconds at most, never a QSO.
  PostFinalScore(logger);
  return true;
}

}  // namespace zelmor
