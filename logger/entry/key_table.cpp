#include "logger/entry/key_table.h"

#include "logger/entry/cluster_follow.h"
#include "logger/entry/voice_follow.h"

#include <array>
#include <string>

#include "lib/util/command_line.h"
#include "lib/ui/screen_saver.h"
#include "logger/commands/database_search.h"
#include "logger/commands/help_pages.h"
#include "logger/commands/log_search.h"
#include "logger/commands/notebook.h"
#include "logger/commands/notebook_file.h"
#include "logger/core/bands.h"
#include "logger/keyer/lines.h"
#include "logger/keyer/messages.h"
#include "logger/keyer/timing.h"
#include "logger/screens/check_panel.h"
#include "logger/screens/clock_dialogs.h"
#include "logger/screens/edit_message.h"
#include "logger/screens/keyboard_cw.h"
#include "logger/screens/keyer_setup_screens.h"
#include "logger/screens/main_screen.h"
#include "logger/screens/navigation.h"
#include "logger/screens/settings_panel.h"
#include "logger/voice/voice_messages.h"

namespace zelmor {
namespace {

using Then = KeyResult::Then;

// A setup file that could not be read whole says so where Ctrl-D confirms.
constexpr int kSetupNoticeRow = 19;

bool InCall(EditorKind kind) { return kind == EditorKind::kCall; }

// ---- The keys' groups

bool IsMessageKey(KeyCode key) {  // F1..F10, F12: send a message
  const std::uint8_t scan = IsExtended(key) ? ScanOf(key) : 0;
  return (scan >= ScanOf(keys::F(1)) && scan <= ScanOf(keys::F(10))) || key == keys::F(12);
}

bool IsMessageEditKey(KeyCode key) {  // Shift-F1..Shift-F10, Shift-F12: edit a message
  const std::uint8_t scan = IsExtended(key) ? ScanOf(key) : 0;
  return (scan >= ScanOf(keys::ShiftF(1)) && scan <= ScanOf(keys::ShiftF(10))) || key == keys::ShiftF(12);
}

// ---- Keyer actions

// Alt-C, where CapsLock cannot be read: the operator's own transmit switch.
// While it transmits, the help corner says so.
void ToggleTransmit(Logger& logger) {
  bool on = false;
  {
    auto guard = logger.TickGuard();
    on = logger.flags.PttKeyState = !logger.flags.PttKeyState;
  }
  // The corner is outside the QSO window the editors leave current.
  Screen& s = logger.screen();
  const WindowState caller = s.SaveState();
  s.SetWindow(1, 1, kScreenCols, kScreenRows);
  s.WriteAttr(kScorePanel.x1, kScreenRows, on ? "  SSB  TRANSMIT    " : std::string(19, ' '), on ? 0xCF : 0x30);
  s.RestoreState(caller);
}

// The new record in SSB goes over to CW before a message is sent from CALL.
void CwForMessage(Logger& logger) {
  if (logger.OnNewRecord() && logger.table.CurrentMode == kModeSsb) {
    ChangeMode(logger, kModeCw);
    WriteEntryLine(logger);
  }
}

bool InCw(const Logger& logger) { return logger.table.CurrentMode == kModeCw; }

// In SSB, a key with a voice message plays it; true when it did.
bool PlayVoice(Logger& logger, KeyCode key) {
  std::string notice;
  if (!PlayVoiceMessage(logger, key, notice)) return false;
  ShowVoiceNotice(logger, notice);
  return true;
}

KeyResult StopKeyingOrEscape(Logger& logger, EditorKind kind, KeyCode) {
  StopVoice(logger);
  if (InCall(kind))
    OnEscape(logger);
  else
    StopKeying(logger);
  return KeyResult::EditOn();
}

// From CALL a message goes out in CW whatever the mode; from the other
// fields only in CW, and the field then ends.
KeyResult SendMessage(Logger& logger, EditorKind kind, KeyCode key) {
  if (PlayVoice(logger, key)) return KeyResult::EditOn();
  StopVoice(logger);
  if (InCall(kind)) {
    CwForMessage(logger);
    SendMessageKey(logger, key);
    return KeyResult::Leave(kExitRedrawn);
  }
  if (!InCw(logger)) return KeyResult::EditOn();
  SendMessageKey(logger, key);
  return KeyResult::Leave(kExitMessageStarted);
}

// Insert: the exchange. From CALL the call is checked for a duplicate first,
// and the call goes on being edited while the message is keyed.
KeyResult SendExchange(Logger& logger, EditorKind kind, KeyCode key) {
  if (!InCall(kind)) {
    if (PlayVoice(logger, key)) return KeyResult::EditOn();
    if (!InCw(logger)) return KeyResult::EditOn();
    SendMessageKey(logger, key);
    return KeyResult::Leave(kExitMessageStarted);
  }
  Screen& s = logger.screen();
  const int col = s.WhereX(), row = s.WhereY();
  // In SSB with the exchange recorded it is spoken, and the entry line
  // stays in SSB.
  const bool voice = VoiceMessageReady(logger, keys::F(9)) || VoiceMessageReady(logger, keys::F(10));
  if (!voice) CwForMessage(logger);
  QsoRecord& r = logger.Current();
  // The new entry is checked in the band and mode it will be logged in:
  // its own Band and Mode texts follow the current ones only at the loop
  // top, and the switch to CW above has just changed the mode.
  const bool isNew = logger.OnNewRecord();
  const std::string_view band = isNew ? kBandTexts[static_cast<std::size_t>(logger.table.CurrentBand)] : r.Band.View();
  const std::string_view mode = isNew ? kModeTexts[static_cast<std::size_t>(logger.table.CurrentMode)] : r.Mode.View();
  // A duplicate found while a message is keyed has queued the apology
  // already; Insert then adds nothing, or F9 would go out twice.
  bool apologyQueued = false;
  logger.flags.CurrentIsDupe = CheckDuplicate(logger, r.Call.View(), band, mode, [&] {
    if (AbortForDupe(logger)) apologyQueued = true;
  });
  const bool spoken = voice && PlayVoice(logger, key);
  if (!spoken && !apologyQueued) {
    StopVoice(logger);
    if (voice) CwForMessage(logger);  // the duplicate's message has no recording
    SendMessageKey(logger, key);
  }
  s.GotoXY(col, row);
  return KeyResult::EditOn();
}

KeyResult ChangeSpeed(Logger& logger, EditorKind kind, KeyCode key) {
  AdjustSpeed(logger, key, true);
  return InCall(kind) ? KeyResult::EditOn() : KeyResult::Leave(kExitKeyer);
}

KeyResult RunKeyboardCw(Logger& logger, EditorKind, KeyCode) {
  KeyboardCw(logger);
  SelectQsoWindow(logger);
  return KeyResult::Leave(kExitKeyer);
}

KeyResult SwitchTransmit(Logger& logger, EditorKind, KeyCode) {
  ToggleTransmit(logger);
  return KeyResult::EditOn();
}

KeyResult EditCwMessage(Logger& logger, EditorKind, KeyCode key) {
  EditMessage(logger, key);
  SelectQsoWindow(logger);
  return KeyResult::Leave(kExitRedrawn);
}

KeyResult SaveStartSetupKey(Logger& logger, EditorKind, KeyCode) {
  SaveStartSetup(logger, [&logger](int row, std::string_view text) { ShowNotice(logger, row, text); });
  return KeyResult::EditOn();
}

KeyResult SaveOperatorSetupKey(Logger& logger, EditorKind, KeyCode) {
  SaveOperatorSetup(logger);
  SelectQsoWindow(logger);
  return KeyResult::EditOn();
}

KeyResult LoadOperatorSetupKey(Logger& logger, EditorKind, KeyCode) {
  ShowNotice(logger, kSetupNoticeRow, LoadOperatorSetup(logger, [&logger](std::string_view port, std::string_view setup) {
               DrawSettingsPanel(logger, port, setup);
             }));
  ReportPortProblem(logger);  // the setup keys through the bound port: say if it cannot
  SelectQsoWindow(logger);
  return KeyResult::EditOn();
}

// ---- Logger actions

void SetOperatingTimeRunning(Logger& logger, bool running) {
  auto guard = logger.TickGuard();
  logger.flags.OperatingTimeRunning = running;
}

// Runs `move` when `possible`; the editor then leaves with `exit`.
KeyResult MoveIf(bool possible, void (*move)(Logger&), Logger& logger, FieldExit exit) {
  if (!possible) return KeyResult::EditOn();
  move(logger);
  return KeyResult::Leave(exit);
}

bool NotFirst(const Logger& logger) { return logger.table.CurrentRecord > 1; }
bool NotLast(const Logger& logger) { return logger.table.CurrentRecord < logger.table.NextRecord; }

// Without a keyer there is nothing to stop but the type-ahead.
KeyResult ClearTypeAhead(Logger& logger, EditorKind kind, KeyCode) {
  if (InCall(kind)) TypeAheadClear(logger);
  return KeyResult::EditOn();
}

KeyResult LineUp(Logger& logger, EditorKind, KeyCode) {
  return MoveIf(NotFirst(logger), RecordUp, logger, kExitRedrawn);
}
KeyResult LineDown(Logger& logger, EditorKind, KeyCode) {
  return MoveIf(NotLast(logger), RecordDown, logger, kExitRedrawn);
}
// A page moved from CALL may change the entry record's band and mode.
KeyResult PageBack(Logger& logger, EditorKind kind, KeyCode) {
  return MoveIf(NotFirst(logger), PageUp, logger, InCall(kind) ? kExitRecordChanged : kExitRedrawn);
}
KeyResult PageOn(Logger& logger, EditorKind kind, KeyCode) {
  return MoveIf(NotLast(logger), PageDown, logger, InCall(kind) ? kExitRecordChanged : kExitRedrawn);
}
KeyResult ToFirstPage(Logger& logger, EditorKind, KeyCode) {
  return MoveIf(NotFirst(logger), ScrollToFirst, logger, kExitRedrawn);
}
KeyResult ToLastPage(Logger& logger, EditorKind, KeyCode) {
  return MoveIf(NotLast(logger), ScrollToLast, logger, kExitRedrawn);
}

KeyResult Wipe(Logger& logger, EditorKind, KeyCode) {
  return MoveIf(logger.OnNewRecord(), WipeEntry, logger, kExitWiped);
}

KeyResult Help(Logger& logger, EditorKind, KeyCode) {
  ShowHelp(logger);
  logger.screen().SetTextBackground(2);
  return KeyResult::Leave(kExitRedrawn);
}

KeyResult Quit(Logger& logger, EditorKind, KeyCode) {
  StopVoice(logger);
  return KeyResult::Leave(kExitQuit);
}

KeyResult FirstQso(Logger& logger, EditorKind, KeyCode) {
  JumpToFirst(logger);
  return KeyResult::Leave(kExitRedrawn);
}
KeyResult LastQso(Logger& logger, EditorKind, KeyCode) {
  JumpToLast(logger);
  return KeyResult::Leave(kExitRedrawn);
}

KeyResult Band(Logger& logger, EditorKind, KeyCode key) {
  ChangeBand(logger, key == keys::AltF(1) ? BandStep::kUp : BandStep::kDown);
  return KeyResult::Leave(kExitRecordChanged);
}
KeyResult Mode(Logger& logger, EditorKind, KeyCode key) {
  ChangeMode(logger, key == keys::AltF(3) ? kModeSsb : kModeCw);
  return KeyResult::Leave(kExitRecordChanged);
}

KeyResult Clock(Logger& logger, EditorKind, KeyCode) {
  SetClock(logger);
  return KeyResult::Leave(kExitRedrawn);
}

// A logged QSO's time; a new one gets the clock's at commit.
KeyResult QsoTime(Logger& logger, EditorKind, KeyCode) {
  if (logger.OnNewRecord()) return KeyResult::EditOn();
  EditQsoTime(logger);
  logger.screen().SetTextBackground(2);
  return KeyResult::Leave(kExitRedrawn);
}

KeyResult Partial(Logger&, EditorKind, KeyCode) { return KeyResult::Leave(kExitPartial); }

KeyResult ScreenSaverKey(Logger& logger, EditorKind, KeyCode) {
  SetOperatingTimeRunning(logger, false);
  ScreenSaver(logger.console, "ZELMOR(WW) ver " + std::string(kVersionCp437) + "  op." + logger.contest.OwnCall, logger.random);
  SetOperatingTimeRunning(logger, true);
  SelectQsoWindow(logger);
  return KeyResult::EditOn();
}

KeyResult SaveNotebook(Logger& logger, EditorKind, KeyCode) {
  SaveNotes(logger);
  return KeyResult::EditOn();
}
KeyResult Notebook(Logger& logger, EditorKind, KeyCode) {
  OpenNotebook(logger);
  return KeyResult::Leave(kExitRedrawn);
}
KeyResult Search(Logger& logger, EditorKind, KeyCode) {
  SearchLog(logger);
  return KeyResult::Leave(kExitRedrawn);
}
KeyResult JumpTo(Logger& logger, EditorKind, KeyCode) {
  JumpToQso(logger);
  return KeyResult::Leave(kExitRedrawn);
}
// The band map's next spot above or below, into the call field.
KeyResult NextSpot(Logger& logger, EditorKind, KeyCode key) {
  constexpr int kCallRoom = 14;
  if (TakeNextSpot(logger, key == keys::kCtrlUp)) {
    const std::string_view call = logger.Current().Call.View();
    WriteEntryField(logger, column::kCall, call, kCallRoom - static_cast<int>(call.size()));
  }
  return KeyResult::EditOn();
}

KeyResult Database(Logger& logger, EditorKind, KeyCode) {
  SearchDatabase(logger);
  return KeyResult::EditOn();
}

// ---- The table

enum class Fields { kAll, kCallOnly };
enum class Needs { kNothing, kKeyer };
using KeyAction = KeyResult (*)(Logger&, EditorKind, KeyCode);

struct KeyBinding {
  KeyCode key;                      // the key, or 0 for a group of keys
  bool (*group)(KeyCode) = nullptr;  // with key 0: the keys of the group
  Fields fields;
  Needs needs;
  KeyAction action;

  bool Takes(KeyCode k) const { return key != 0 ? k == key : group(k); }
};

constexpr KeyCode kGroup = 0;
using F = Fields;
using N = Needs;

// Tried from the top: with a keyer its keys come first, so Esc stops the
// keying instead of only clearing the type-ahead.
const std::array kEntryKeys{
    // The CW keyer, in every field.
    KeyBinding{keys::kEsc, nullptr, F::kAll, N::kKeyer, StopKeyingOrEscape},
    KeyBinding{kGroup, IsMessageKey, F::kAll, N::kKeyer, SendMessage},  // F1..F10, F12
    KeyBinding{keys::kInsert, nullptr, F::kAll, N::kKeyer, SendExchange},
    KeyBinding{kGroup, IsSpeedKey, F::kAll, N::kKeyer, ChangeSpeed},  // Ctrl-arrows, Ctrl-PgUp/PgDn, Ctrl-F1..F4
    KeyBinding{keys::kAltK, nullptr, F::kAll, N::kKeyer, RunKeyboardCw},
    KeyBinding{keys::kAltC, nullptr, F::kAll, N::kKeyer, SwitchTransmit},
    // The CW keyer, in CALL.
    KeyBinding{kGroup, IsMessageEditKey, F::kCallOnly, N::kKeyer, EditCwMessage},  // Shift-F1..F10, Shift-F12
    KeyBinding{keys::kCtrlD, nullptr, F::kCallOnly, N::kKeyer, SaveStartSetupKey},
    KeyBinding{keys::kCtrlS, nullptr, F::kCallOnly, N::kKeyer, SaveOperatorSetupKey},
    KeyBinding{keys::kCtrlL, nullptr, F::kCallOnly, N::kKeyer, LoadOperatorSetupKey},
    // The log, in every field.
    KeyBinding{keys::kEsc, nullptr, F::kAll, N::kNothing, ClearTypeAhead},
    KeyBinding{keys::kUp, nullptr, F::kAll, N::kNothing, LineUp},
    KeyBinding{keys::kDown, nullptr, F::kAll, N::kNothing, LineDown},
    KeyBinding{keys::kPgUp, nullptr, F::kAll, N::kNothing, PageBack},
    KeyBinding{keys::kPgDn, nullptr, F::kAll, N::kNothing, PageOn},
    KeyBinding{keys::kCtrlHome, nullptr, F::kAll, N::kNothing, ToFirstPage},
    KeyBinding{keys::kCtrlEnd, nullptr, F::kAll, N::kNothing, ToLastPage},
    KeyBinding{keys::kAltW, nullptr, F::kAll, N::kNothing, Wipe},
    KeyBinding{keys::AltF(8), nullptr, F::kAll, N::kNothing, Wipe},
    KeyBinding{keys::F(11), nullptr, F::kAll, N::kNothing, Wipe},
    KeyBinding{keys::kAltH, nullptr, F::kAll, N::kNothing, Help},
    KeyBinding{keys::kAltX, nullptr, F::kAll, N::kNothing, Quit},
    // The log and the tools, in CALL.
    KeyBinding{keys::kAltB, nullptr, F::kCallOnly, N::kNothing, FirstQso},
    KeyBinding{keys::kAltE, nullptr, F::kCallOnly, N::kNothing, LastQso},
    KeyBinding{keys::AltF(1), nullptr, F::kCallOnly, N::kNothing, Band},  // up
    KeyBinding{keys::AltF(2), nullptr, F::kCallOnly, N::kNothing, Band},  // down
    KeyBinding{keys::AltF(3), nullptr, F::kCallOnly, N::kNothing, Mode},  // SSB
    KeyBinding{keys::AltF(4), nullptr, F::kCallOnly, N::kNothing, Mode},  // CW
    KeyBinding{keys::kAltT, nullptr, F::kCallOnly, N::kNothing, Clock},
    KeyBinding{keys::kAltF, nullptr, F::kCallOnly, N::kNothing, QsoTime},
    KeyBinding{keys::kAltP, nullptr, F::kCallOnly, N::kNothing, Partial},
    KeyBinding{keys::kAltM, nullptr, F::kCallOnly, N::kNothing, ScreenSaverKey},
    KeyBinding{keys::kCtrlN, nullptr, F::kCallOnly, N::kNothing, SaveNotebook},
    KeyBinding{keys::kAltN, nullptr, F::kCallOnly, N::kNothing, Notebook},
    KeyBinding{keys::kAltS, nullptr, F::kCallOnly, N::kNothing, Search},
    KeyBinding{keys::kAlt1, nullptr, F::kCallOnly, N::kNothing, JumpTo},
    KeyBinding{keys::kAltD, nullptr, F::kCallOnly, N::kNothing, Database},
    KeyBinding{keys::kCtrlUp, nullptr, F::kCallOnly, N::kNothing, NextSpot},
    KeyBinding{keys::kCtrlDown, nullptr, F::kCallOnly, N::kNothing, NextSpot},
};

}  // namespace

KeyResult RunEntryKey(Logger& logger, EditorKind kind, KeyCode key) {
  const bool hasKeyer = logger.keyer != nullptr;
  for (const KeyBinding& b : kEntryKeys) {
    if (b.needs == Needs::kKeyer && !hasKeyer) continue;
    if (b.fields == Fields::kCallOnly && !InCall(kind)) continue;
    if (b.Takes(key)) return b.action(logger, kind, key);
  }
  return KeyResult::NotInTable();
}

}  // namespace zelmor
