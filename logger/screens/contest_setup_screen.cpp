/*
 * Runs the new-contest form as a chain of steps. DrawForm paints the fixed labels once, then
 * RunSetupScreen keeps handing the current Step to Next, which runs that line's editor or pick
 * list and returns the step to go to, until Accept or Abort. Every editor and pick writes straight
 * into logger.contest, so a value stays changed when the operator moves back to an earlier line.
 * Only on accept are the default CW messages built from the own call and the contest file written.
 */
#include "logger/screens/contest_setup_screen.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "lib/console/fatal.h"
#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"
#include "lib/ui/menu.h"
#include "lib/ui/popup.h"
#include "lib/util/command_line.h"
#include "lib/util/ports.h"
#include "logger/screens/dialog_field_editor.h"

namespace zelmor {
namespace {

constexpr int kValueColumn = 26;
constexpr int kCallWidth = 14;
// 35 matches the dialog insert maximum in the field editor, so a line can neither scroll nor be
// cut short of its width.
constexpr int kLineWidth = 35;
constexpr std::uint8_t kFrameColour = 1, kTitleColour = 11, kLabelColour = 15, kNoteColour = 12, kInputColour = 7;
constexpr std::uint8_t kPickMask = 32;

// Accept and Abort end the loop in RunSetupScreen; every other step is one line or pick of the
// form.
enum class Step { kCall, kMode, kOperator, kHome, kPortable, kClass, kPort, kConfirm, kAccept, kAbort };

void DrawForm(Logger& logger) {
  Screen& s = logger.screen();
  s.SetWindow(1, 1, kScreenCols, kScreenRows);
  s.SetTextAttr(kNormalAttr);
  s.ClrScr();
  DrawDoubleBox(s, 1, 1, 79, 21, kFrameColour);
  s.GotoXY(1, 3);
  // The bar under the title runs across the whole frame: one left piece, 77 fill pieces and one
  // right piece.
  s.Write("\xCC" + std::string(77, '\xCD') + "\xB9");
  s.SetTextColor(kTitleColour);
  s.GotoXY(12, 2);
  s.Write("ZELMOR - C  O  N  T  E  S  T    L  O  G  ver. " + std::string(kVersionCp437));
  s.SetTextColor(kLabelColour);
  constexpr std::array<std::pair<int, const char*>, 6> kLabels = {{{5, "C  A  L  L      :"},
                                                                   {7, "MODE            :"},
                                                                   {9, "OPERATOR        :"},
                                                                   {11, "HOME ADRESS     :"},
                                                                   {13, "PORTABLE ADRESS :"},
                                                                   {15, "C L A S S       :"}}};
  for (const auto& [row, label] : kLabels) {
    s.GotoXY(5, row);
    s.Write(label);
  }
  s.SetTextColor(kNoteColour);
  s.GotoXY(5, 18);
  s.Write("FILE NAME  :  " + logger.LogFileName + "  &  " + logger.ParFileName);
  s.GotoXY(5, 20);
  s.Write("\x18\x19\x1A\x1BTAB,ESC - to quit...");
  s.SetTextColor(kInputColour);
}

// A pick list in its own popup, rows from 1; the index picked (Esc keeps
// the starting one).
int PickFromPopup(Logger& logger, int x1, int y1, int x2, const char* title, const std::vector<std::string>& items,
                  int initial) {
  Screen& s = logger.screen();
  const int count = static_cast<int>(items.size());
  // The popup is two rows taller than the list, one for each frame line. Three items at y1 = 5
  // give rows 5 to 8.
  OpenPopup(s, logger.popups, x1, y1, x2, y1 + count + 1, title, 14, 15);
  s.SetTextBackground(0);
  s.ClrScr();
  std::string letters;
  for (int i = 0; i < count; ++i) {
    s.GotoXY(4, i + 1);
    s.Write(items[static_cast<std::size_t>(i)]);
    // The digits '1', '2', … are handed to the menu as letters, one per item in list order.
    letters += static_cast<char>('1' + i);
  }
  // The bar leaves one blank cell at each side of the popup's interior.
  const int picked = MenuPickKeep(logger.console, 2, 1, x2 - x1 - 1, count, initial, kPickMask, letters);
  ClosePopup(s, logger.popups);
  return picked;
}

// One text line of the form; the step its end key leads to (Tab stays).
Step EditLine(Logger& logger, int row, std::string& text, Step self, Step up, Step next) {
  switch (EditField(logger.console, logger.flags.FieldModified, FieldKind::kDialog, kValueColumn, row, kLineWidth,
                    text)) {
    case kFieldEnter:
    case kFieldDown: return next;
    case kFieldUp: return up;
    case kFieldEsc: return Step::kAbort;
    default: return self;
  }
}

Step EditCallLine(Logger& logger) {
  std::string& call = logger.contest.OwnCall;
  const int end =
      EditField(logger.console, logger.flags.FieldModified, FieldKind::kDialog, kValueColumn, 5, kCallWidth, call);
  if (end == kFieldEsc) return Step::kAbort;
  // Up leaves the cursor on the call, as does an empty call: the form cannot go on without one.
  const bool onwards = end == kFieldEnter || end == kFieldTab || end == kFieldDown;
  return onwards && !call.empty() ? Step::kMode : Step::kCall;
}

Step PickMode(Logger& logger) {
  static constexpr std::array<const char*, 3> kModes = {"CW", "SSB", "MIX"};
  const int i = PickFromPopup(logger, 55, 5, 70, " M O D E ", {"1. C W", "2. SSB", "3. MIX"}, 0);
  logger.contest.ModeCategory = kModes[static_cast<std::size_t>(i)];
  Screen& s = logger.screen();
  s.GotoXY(kValueColumn, 7);
  // A trailing blank clears the third letter that SSB or MIX left behind when CW is picked later.
  // The class names are all four letters long, so that pick needs no blank.
  s.Write(logger.contest.ModeCategory + " ");
  return Step::kOperator;
}

Step PickClass(Logger& logger) {
  static constexpr std::array<const char*, 3> kClasses = {"SOSB", "SOMB", "MOMB"};
  const int i = PickFromPopup(logger, 60, 5, 76, " C L A S S ", {"1. SOSB", "2. SOMB", "3. MOMB"}, 0);
  logger.contest.StationClass = kClasses[static_cast<std::size_t>(i)];
  Screen& s = logger.screen();
  s.GotoXY(kValueColumn, 15);
  s.Write(logger.contest.StationClass);
  return Step::kPort;
}

// The keying port: serial ports first, then parallel ones. The keyer binds
// the register chosen here when the logger starts.
Step PickPort(Logger& logger) {
  const int coms = ComPortCount(logger.ports);
  const int lpts = LptPortCount(logger.ports);
  // Both counts are zero only when the port table knows no port.
  if (coms + lpts == 0) return Step::kConfirm;  // nothing to choose: the default register stays
  std::vector<std::string> items;
  for (int i = 1; i <= coms; ++i) items.push_back(std::to_string(i) + ". COM" + std::to_string(i));
  for (int j = 1; j <= lpts; ++j) items.push_back(std::to_string(coms + j) + ". LPT" + std::to_string(j));
  // The list starts on its second item; a single port is its own start.
  const int picked = PickFromPopup(logger, 57, 10, 73, " CW PORT ", items, items.size() > 1 ? 1 : 0) + 1;
  // A number in a gap of the port table names no device: the register stays.
  if (picked <= coms) {
    // The register handed to ChooseKeyingPort is offset from the port's base: +4 for a serial port
    // and +2 for a parallel one.
    if (const std::uint16_t base = ComPortBase(logger.ports, picked)) ChooseKeyingPort(logger.contest, base + 4);
  } else if (const std::uint16_t base = LptPortBase(logger.ports, picked - coms)) {
    ChooseKeyingPort(logger.contest, base + 2);
  }
  return Step::kConfirm;
}

Step Confirm(Logger& logger) {
  // The prompt is written wherever the cursor was left by the last step.
  logger.screen().Write("          Ctrl/Enter to accept...");
  for (;;) {
    switch (ReadKeyCode(logger.console)) {
      case keys::kCtrlEnter: return Step::kAccept;
      // Up goes back to the class, not to the port. Down wraps round to the call. Any other key is
      // ignored.
      case keys::kUp: return Step::kClass;
      case keys::kDown: return Step::kCall;
      case keys::kEsc: return Step::kAbort;
      default: break;
    }
  }
}

Step Next(Logger& logger, Step step) {
  ContestData& c = logger.contest;
  switch (step) {
    case Step::kCall: return EditCallLine(logger);
    case Step::kMode: return PickMode(logger);
    // The rows passed here are the label rows of DrawForm: 9, 11 and 13.
    case Step::kOperator: return EditLine(logger, 9, c.OperatorName, step, Step::kMode, Step::kHome);
    case Step::kHome: return EditLine(logger, 11, c.HomeAddress, step, Step::kOperator, Step::kPortable);
    case Step::kPortable: return EditLine(logger, 13, c.PortableAddress, step, Step::kHome, Step::kClass);
    case Step::kClass: return PickClass(logger);
    case Step::kPort: return PickPort(logger);
    case Step::kConfirm: return Confirm(logger);
    // Reached only for Accept and Abort, which the loop in RunSetupScreen never passes in.
    default: return step;
  }
}

}  // namespace

SetupResult RunSetupScreen(Logger& logger) {
  DrawForm(logger);
  Step step = Step::kCall;
  while (step != Step::kAccept && step != Step::kAbort) step = Next(logger, step);
  Screen& s = logger.screen();
  if (step == Step::kAbort) {
    s.ClrScr();
    s.SetTextColor(kInputColour);
    s.Write("Program aborted by user...");
    return SetupResult::kAborted;
  }
  ContestData& c = logger.contest;
  c.CwMessages = DefaultCwMessages(c.OwnCall);
  // A write failure goes to RunTimeError, and NewContest is set only after the write was
  // attempted.
  if (int err = WriteContestFile(logger.ParFileName, c)) RunTimeError(logger.ParFileName, "write", err);
  logger.flags.NewContest = true;
  return SetupResult::kAccepted;
}

}  // namespace zelmor
