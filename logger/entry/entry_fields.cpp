#include "logger/entry/entry_fields.h"

#include <cctype>

#include "lib/ui/keyboard.h"
#include "logger/commands/partial_check.h"
#include "logger/screens/check_panel.h"
#include "logger/entry/key_table.h"
#include "logger/screens/main_screen.h"
#include "logger/keyer/messages.h"
#include "logger/entry/cluster_follow.h"
#include "logger/entry/keyer_follow.h"
#include "logger/entry/net_follow.h"
#include "logger/entry/rig_follow.h"
#include "logger/entry/voice_follow.h"
#include "logger/entry/score_follow.h"

namespace zelmor {
namespace {

constexpr int kCallWidth = 14;

// The text of one field while it is edited, and where it shows.
struct FieldEdit {
  Logger& logger;
  std::string text;
  int col;
  int width;  // characters the field holds

  Screen& screen() { return logger.screen(); }
  int& pos() { return logger.CursorPos; }
  int Length() const { return static_cast<int>(text.size()); }
  void PlaceCursor() { screen().GotoXY(col + pos() - 1, logger.EntryRow); }
  // Rewrites the text from the field's start, blanks after it.
  void Show(int trailingBlanks) {
    screen().GotoXY(col, logger.EntryRow);
    screen().Write(text);
    screen().Write(std::string(static_cast<std::size_t>(trailingBlanks), ' '));
  }
  void ShowPadded() { Show(std::max(0, width - Length())); }
  // Overwrite deletes the character under the cursor first; the new one
  // goes in at the cursor and the text is cut to `keep` characters.
  void Put(char ch, std::size_t keep) {
    const std::size_t at = static_cast<std::size_t>(std::min(pos(), Length() + 1) - 1);
    if (!logger.flags.InsertMode && at < text.size()) text.erase(at, 1);
    text.insert(at, 1, ch);
    if (text.size() > keep) text.resize(keep);
    ShowPadded();
    ++pos();
  }
  void Backspace() {
    if (!text.empty()) text.pop_back();
    screen().GotoXY(col, logger.EntryRow);
    screen().Write(std::string(static_cast<std::size_t>(width), ' '));
    Show(0);
    pos() = Length() + 1;
  }
  void Delete() {
    if (pos() <= Length()) text.erase(static_cast<std::size_t>(pos() - 1), 1);
    Show(1);
  }
  // Moves shared by the three editors; false for any other key.
  bool Move(KeyCode key, int rightLimit, bool homeEnd, int endPos) {
    switch (key) {
      case keys::kLeft:
        if (pos() > 1) --pos();
        return true;
      case keys::kRight:
        if (pos() < rightLimit) ++pos();
        return true;
      case keys::kHome:
        if (homeEnd) pos() = 1;
        return true;
      case keys::kEnd:
        if (homeEnd) pos() = std::max(1, endPos);
        return true;
      case keys::kAltI:
        logger.flags.InsertMode = !logger.flags.InsertMode;
        ShowInsertModeCursor(logger);
        return true;
      default:
        return false;
    }
  }
};

KeyCode ReadUpcasedKey(Console& console) {
  KeyCode key = ReadKeyCode(console);
  if (!IsExtended(key)) key = static_cast<KeyCode>(std::toupper(key));
  return key;
}

bool CallCharacter(KeyCode k) { return (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') || k == '/'; }

// Enter, Tab and Space end every field.
int BasicExit(KeyCode key) {
  switch (key) {
    case keys::kEnter: return kExitAccept;
    case keys::kTab: return kExitPrevious;
    case ' ': return kExitJump;
    default: return kExitNone;
  }
}

// The partial list's indexes, with the SCP file's calls, once the worker
// has them: the list of the call typed so far is drawn again with them.
void TakeOverPartialIndex(Logger& logger, FieldEdit& f) {
  if (!AdoptPartialIndex(logger.partials, logger.partialIndexer)) return;
  if (PartialCheckWanted(logger, f.Length())) PartialCheck(logger, f.text);
  f.PlaceCursor();
}

// The call field's wait for a key: while none is waiting, the radio's
// report, the external keyer's trouble, what the other positions logged,
// the spots and the partial list's indexes are taken in, and the score goes
// to the scoreboard. True when the
// radio moved the entry line (the editor then ends as after a band key). At
// once without a radio, an external keyer, a shared log, spot nodes, a
// scoreboard or indexes on the way.
bool FollowUntilKey(Logger& logger, FieldEdit& f) {
  if (!logger.rig && !logger.net && !logger.cluster && !logger.voice && !logger.scoreLink && !FollowsExternalKeyer(logger) &&
      !logger.partialIndexer.Busy())
    return false;
  for (;;) {
    if (logger.rig && TakeOverRadio(logger)) return true;
    TakeOverKeyer(logger);
    if (TakeOverVoice(logger)) f.PlaceCursor();
    if (TakeOverNet(logger)) f.PlaceCursor();
    // A key that waits goes before the spots: they are news for minutes,
    // the key is the operator's now.
    if (logger.cluster && logger.console.KeyPressed()) return false;
    if (TakeOverCluster(logger)) f.PlaceCursor();
    TakeOverPartialIndex(logger, f);
    TakeOverScoreLink(logger);
    if (logger.console.KeyPressed()) return false;
    // Returns on a key, a signal or a wake-up from the rig or net thread; a
    // console that cannot wait so leaves the key to the caller.
    if (!logger.console.WaitForInput()) return false;
  }
}

}  // namespace

int EditCall(Logger& logger) {
  QsoRecord& record = logger.Current();
  FieldEdit f{logger, record.Call.Str(), column::kCall, kCallWidth};
  f.pos() = f.Length() + 1;
  f.ShowPadded();
  for (;;) {
    f.PlaceCursor();
    if (FollowUntilKey(logger, f)) return kExitRecordChanged;  // as after a band key
    const KeyCode key = ReadUpcasedKey(logger.console);
    int exit = BasicExit(key);
    LoggerFlags& flags = logger.flags;
    char typedAhead = 0;
    if (exit != kExitNone) {
      // Enter, Tab or Space: the field ends below.
    } else if (CallCharacter(key)) {
      if (f.Length() < kCallWidth) {
        f.Put(static_cast<char>(key), kCallWidth);
        typedAhead = static_cast<char>(key);
        flags.CallChanged = true;
        if (flags.CallWasSent) flags.CallEditedAfterSend = true;
      }
    } else if (key == keys::kBackspace) {
      f.Backspace();
      TypeAheadBackspace(logger);
      flags.CallChanged = true;
      if (flags.CallWasSent) flags.CallEditedAfterSend = true;
    } else if (key == keys::kDelete) {
      f.Delete();
      TypeAheadClear(logger);
      flags.CallChanged = true;
    } else if (!f.Move(key, f.Length() + 1, true, f.Length() + 1)) {
      if (const KeyResult r = RunEntryKey(logger, EditorKind::kCall, key); r.then == KeyResult::Then::kLeaveField)
        exit = r.exit;
      // The key may have set the call itself (the wipe keys empty it, or
      // put "SP" back): the record's text wins over the copy edited here.
      f.text = record.Call.Str();
    }
    {
      // The keyer's %1 sends the call as it is now; a typed character joins
      // the call and the type-ahead at once, so it goes out once.
      auto guard = logger.TickGuard();
      record.Call = f.text;
      if (typedAhead) TypeAheadAddHeld(logger, typedAhead);
    }
    if (flags.CallChanged && PartialCheckWanted(logger, f.Length())) PartialCheck(logger, f.text);
    flags.CallChanged = false;
    if (exit != kExitNone) return exit;
  }
}

int EditReport(Logger& logger, int col, PString<3>& report) {
  FieldEdit f{logger, report.Str(), col, 3};
  // The cursor starts on the second digit (at the start of an empty field).
  f.pos() = 2;
  f.ShowPadded();
  for (bool first = true;; first = false) {
    if (first && f.text.empty())
      logger.screen().GotoXY(col, logger.EntryRow);
    else
      f.PlaceCursor();
    const KeyCode key = ReadUpcasedKey(logger.console);
    int exit = BasicExit(key);
    if (exit != kExitNone) {
      // Enter, Tab or Space: the field ends below.
    } else if (key >= '0' && key <= '9') {
      if (f.pos() <= 3) f.Put(static_cast<char>(key), 3);
    } else if (key == keys::kBackspace) {
      f.Backspace();
    } else if (key == keys::kDelete) {
      f.Delete();
    } else if (!f.Move(key, 3, true, f.Length())) {
      if (const KeyResult r = RunEntryKey(logger, EditorKind::kReport, key); r.then == KeyResult::Then::kLeaveField)
        exit = r.exit;
    }
    {
      auto guard = logger.TickGuard();
      report = f.text;
    }
    if (exit != kExitNone) return exit;
  }
}

int EditProvince(Logger& logger) {
  QsoRecord& record = logger.Current();
  FieldEdit f{logger, record.Province.Str(), column::kProvince, 1};
  f.pos() = f.Length() + 1;
  f.Show(f.text.empty() ? 1 : 0);
  auto neededBands = [&] {
    if (IsProvince(f.text) && logger.OnNewRecord()) ShowNeededBands(logger, f.text);
  };
  neededBands();
  for (;;) {
    f.PlaceCursor();
    const KeyCode key = ReadUpcasedKey(logger.console);
    int exit = BasicExit(key);
    if (exit != kExitNone) {
      // Enter, Tab or Space: the field ends below.
    } else if (key >= 'A' && key <= 'Z') {
      if (f.pos() <= 1) f.Put(static_cast<char>(key), 2);
    } else if (key == '+') {
      if (!f.text.empty()) {
        logger.flags.SendTuOnLog = true;
        exit = kExitAccept;
      }
    } else if (key == keys::kBackspace) {
      f.Backspace();
    } else if (key == keys::kDelete) {
      f.Delete();
    } else if (!f.Move(key, 1, false, 0)) {
      if (const KeyResult r = RunEntryKey(logger, EditorKind::kProvince, key); r.then == KeyResult::Then::kLeaveField)
        exit = r.exit;
      f.text = record.Province.Str();  // the wipe keys empty it under the editor
    }
    record.Province = f.text;
    neededBands();
    if (exit != kExitNone) return exit;
  }
}

}  // namespace zelmor
