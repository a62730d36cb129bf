#include "logger/entry/logger_keys.h"

#include "lib/util/command_line.h"
#include "lib/util/screen_saver.h"
#include "logger/commands/database_search.h"
#include "logger/commands/help_pages.h"
#include "logger/commands/log_search.h"
#include "logger/commands/notebook.h"
#include "logger/commands/notebook_file.h"
#include "logger/screens/clock_dialogs.h"
#include "logger/entry/keyer_keys.h"
#include "logger/keyer/messages.h"
#include "logger/screens/main_screen.h"
#include "logger/screens/navigation.h"

namespace zelmor {
namespace {

void SetOperatingTimeRunning(Logger& logger, bool running) {
  auto guard = logger.TickGuard();
  logger.flags.OperatingTimeRunning = running;
}

void RunScreenSaver(Logger& logger) {
  SetOperatingTimeRunning(logger, false);
  ScreenSaver(logger.console, "ZELMOR(WW) ver " + std::string(kVersionCp437) + "  op." + logger.contest.OwnCall, logger.random);
  SetOperatingTimeRunning(logger, true);
  SelectQsoWindow(logger);
}

}  // namespace

bool DispatchLoggerKey(Logger& logger, EditorKind kind, KeyCode key, int& exit) {
  if (DispatchKeyerKey(logger, kind, key, exit)) return true;
  const bool inCall = kind == EditorKind::kCall;
  QsoTable& t = logger.table;
  exit = kExitNone;
  switch (key) {
    case keys::kEsc:  // without a keyer there is nothing to stop but the type-ahead
      if (inCall) TypeAheadClear(logger);
      return true;
    case keys::kUp:
      if (t.CurrentRecord > 1) {
        RecordUp(logger);
        exit = kExitRedrawn;
      }
      return true;
    case keys::kDown:
      if (t.CurrentRecord < t.NextRecord) {
        RecordDown(logger);
        exit = kExitRedrawn;
      }
      return true;
    case keys::kPgUp:
      if (t.CurrentRecord > 1) {
        PageUp(logger);
        exit = inCall ? kExitRecordChanged : kExitRedrawn;
      }
      return true;
    case keys::kPgDn:
      if (t.CurrentRecord < t.NextRecord) {
        PageDown(logger);
        exit = inCall ? kExitRecordChanged : kExitRedrawn;
      }
      return true;
    case Ext(0x77):  // Ctrl-Home
      if (t.CurrentRecord > 1) {
        ScrollToFirst(logger);
        exit = kExitRedrawn;
      }
      return true;
    case Ext(0x75):  // Ctrl-End
      if (t.CurrentRecord < t.NextRecord) {
        ScrollToLast(logger);
        exit = kExitRedrawn;
      }
      return true;
    case Ext(0x11):  // Alt-W
    case Ext(0x6F):  // Alt-F8
    case Ext(0x85):  // F11
      if (logger.OnNewRecord()) {
        WipeEntry(logger);
        exit = kExitWiped;
      }
      return true;
    case Ext(0x23):  // Alt-H
      ShowHelp(logger);
      logger.screen().SetTextBackground(2);
      exit = kExitRedrawn;
      return true;
    case Ext(0x2D):  // Alt-X
      exit = kExitQuit;
      return true;
    default:
      break;
  }
  if (!inCall) return false;
  switch (key) {
    case Ext(0x30):  // Alt-B
      JumpToFirst(logger);
      exit = kExitRedrawn;
      return true;
    case Ext(0x12):  // Alt-E
      JumpToLast(logger);
      exit = kExitRedrawn;
      return true;
    case Ext(0x68):  // Alt-F1
    case Ext(0x69):  // Alt-F2
      ChangeBand(logger, key == Ext(0x68) ? BandStep::kUp : BandStep::kDown);
      exit = kExitRecordChanged;
      return true;
    case Ext(0x6A):  // Alt-F3
    case Ext(0x6B):  // Alt-F4
      ChangeMode(logger, key == Ext(0x6A) ? kModeSsb : kModeCw);
      exit = kExitRecordChanged;
      return true;
    case Ext(0x14):  // Alt-T
      SetClock(logger);
      exit = kExitRedrawn;
      return true;
    case Ext(0x21):  // Alt-F: a logged QSO's time; a new one gets the clock's at commit
      if (!logger.OnNewRecord()) {
        EditQsoTime(logger);
        logger.screen().SetTextBackground(2);
        exit = kExitRedrawn;
      }
      return true;
    case Ext(0x19):  // Alt-P
      exit = kExitPartial;
      return true;
    case Ext(0x32):  // Alt-M
      RunScreenSaver(logger);
      return true;
    case 14:  // Ctrl-N
      SaveNotes(logger);
      return true;
    case Ext(0x31):  // Alt-N
      OpenNotebook(logger);
      exit = kExitRedrawn;
      return true;
    case Ext(0x1F):  // Alt-S
      SearchLog(logger);
      exit = kExitRedrawn;
      return true;
    case Ext(0x78):  // Alt-1
      JumpToQso(logger);
      exit = kExitRedrawn;
      return true;
    case Ext(0x20):  // Alt-D
      SearchDatabase(logger);
      return true;
    default:
      return false;
  }
}

}  // namespace zelmor
