#include "logger/entry/keyer_keys.h"

#include "logger/screens/settings_panel.h"
#include "logger/core/bands.h"
#include "logger/screens/check_panel.h"
#include "logger/screens/main_screen.h"
#include "logger/screens/navigation.h"
#include "logger/screens/edit_message.h"
#include "logger/screens/keyboard_cw.h"
#include "logger/keyer/lines.h"
#include "logger/keyer/messages.h"
#include "logger/screens/keyer_setup_screens.h"
#include "logger/keyer/timing.h"

namespace zelmor {
namespace {

// A setup file that could not be read whole says so where Ctrl-D confirms.
constexpr int kSetupNoticeRow = 19;

bool IsMessageKey(KeyCode key) {
  const std::uint8_t scan = IsExtended(key) ? ScanOf(key) : 0;
  return (scan >= 0x3B && scan <= 0x45) || key == keys::F(12);
}

bool IsMessageEditKey(KeyCode key) {
  const std::uint8_t scan = IsExtended(key) ? ScanOf(key) : 0;
  return (scan >= 0x54 && scan <= 0x5D) || key == keys::ShiftF(12);
}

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

}  // namespace

bool DispatchKeyerKey(Logger& logger, EditorKind kind, KeyCode key, int& exit) {
  if (!logger.keyer) return false;
  const bool inCall = kind == EditorKind::kCall;
  const bool cw = logger.table.CurrentMode == kModeCw;
  exit = kExitNone;
  if (key == keys::kEsc) {
    if (inCall)
      OnEscape(logger);
    else
      StopKeying(logger);
    return true;
  }
  if (IsMessageKey(key)) {
    if (inCall) {
      CwForMessage(logger);
      SendMessageKey(logger, key);
      exit = kExitRedrawn;
    } else if (cw) {
      SendMessageKey(logger, key);
      exit = kExitMessageStarted;
    }
    return true;
  }
  if (key == keys::kInsert) {
    if (inCall) {
      Screen& s = logger.screen();
      const int col = s.WhereX(), row = s.WhereY();
      CwForMessage(logger);
      QsoRecord& r = logger.Current();
      // The new entry is checked in the band and mode it will be logged in:
      // its own Band and Mode texts follow the current ones only at the loop
      // top, and the switch to CW above has just changed the mode.
      const bool isNew = logger.OnNewRecord();
      const std::string_view band =
          isNew ? kBandTexts[static_cast<std::size_t>(logger.table.CurrentBand)] : r.Band.View();
      const std::string_view mode =
          isNew ? kModeTexts[static_cast<std::size_t>(logger.table.CurrentMode)] : r.Mode.View();
      // A duplicate found while a message is keyed has queued the apology
      // already; Insert then adds nothing, or F9 would go out twice.
      bool apologyQueued = false;
      logger.flags.CurrentIsDupe = CheckDuplicate(logger, r.Call.View(), band, mode, [&] {
        if (AbortForDupe(logger)) apologyQueued = true;
      });
      if (!apologyQueued) SendMessageKey(logger, key);
      s.GotoXY(col, row);
      exit = kExitMessageStarted;
    } else if (cw) {
      SendMessageKey(logger, key);
      exit = kExitMessageStarted;
    }
    return true;
  }
  if (IsSpeedKey(key)) {
    AdjustSpeed(logger, key, true);
    if (!inCall) exit = kExitKeyer;
    return true;
  }
  if (key == Ext(0x25)) {  // Alt-K
    KeyboardCw(logger);
    SelectQsoWindow(logger);
    exit = kExitKeyer;
    return true;
  }
  if (key == Ext(0x2E)) {  // Alt-C
    ToggleTransmit(logger);
    return true;
  }
  if (!inCall) return false;
  if (IsMessageEditKey(key)) {
    EditMessage(logger, key);
    SelectQsoWindow(logger);
    exit = kExitRedrawn;
    return true;
  }
  switch (key) {
    case 4:  // Ctrl-D
      SaveStartSetup(logger, [&logger](int row, std::string_view text) { ShowNotice(logger, row, text); });
      return true;
    case 19:  // Ctrl-S
      SaveOperatorSetup(logger);
      SelectQsoWindow(logger);
      return true;
    case 12:  // Ctrl-L
      ShowNotice(logger, kSetupNoticeRow,
                 LoadOperatorSetup(logger, [&logger](std::string_view port, std::string_view setup) {
                   DrawSettingsPanel(logger, port, setup);
                 }));
      ReportPortProblem(logger);  // the setup keys through the bound port: say if it cannot
      SelectQsoWindow(logger);
      return true;
    default:
      return false;
  }
}

}  // namespace zelmor
