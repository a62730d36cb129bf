/*
 * Edits one stored CW message. The Shift-F key picks the slot, then the macro help and a buffer
 * popup open, one over the other, showing the current text and reading a new line that is
 * upper-cased and capped at kCwMessageMax. A non-empty answer is stored under the keyer lock, with
 * the F10 slot reworked by TypeAheadMessage first. The two popups close in reverse order of
 * opening.
 */
#include "logger/screens/edit_message.h"

#include <array>

#include "lib/ui/cells.h"
#include "lib/ui/line_input.h"
#include "lib/ui/popup.h"
#include "lib/util/text.h"
#include "logger/keyer/keyer.h"

namespace zelmor {
namespace {

constexpr std::uint8_t kTitleAttr = 10, kFrameAttr = 12;

constexpr std::array<std::string_view, 7> kMacroHelp = {
    " %1#### =  HIS_CALL", " %2     =  RST_SEND", " %3     =  SERIAL_NR", " %4     =  GM/GA/GE",
    " --------------------", "  +   =  accel ON",  "  -   =  accel OFF"};

}  // namespace

// Shift-F1..F10 give their own numbers and Shift-F12 gives 12; Shift-F11, like any other key,
// gives 0.
int MessageSlotOfKey(KeyCode key) {
  for (int n = 1; n <= 10; ++n)
    if (key == keys::ShiftF(n)) return n;
  return key == keys::ShiftF(12) ? 12 : 0;
}

std::string TypeAheadMessage(std::string_view text) {
  std::string message = StripChar(text, '#');
  const std::size_t call = message.find("%1");
  // With no "%1" the marks go after the first character, and on an empty text at index 0. Example:
  // "CQ %1 TEST" has "%1" at 3, so at = 5 and the result is "CQ %1#### TEST".
  const std::size_t at = call == std::string::npos ? std::min<std::size_t>(1, message.size()) : call + 2;
  message.insert(at, "####");
  // The cut comes after the insertion, so the four marks can push the tail of a long text off.
  if (message.size() > kCwMessageMax) message.resize(kCwMessageMax);
  return message;
}

void ShowMacroHelp(Logger& logger) {
  Screen& screen = logger.screen();
  OpenPopup(screen, logger.popups, 53, 11, 76, 19, " MACRO-HELP ", kTitleAttr, kFrameAttr);
  screen.ClrScr();
  for (std::size_t i = 0; i < kMacroHelp.size(); ++i) {
    screen.GotoXY(1, static_cast<int>(i) + 1);
    screen.Write(kMacroHelp[i]);
  }
}

void EditMessage(Logger& logger, KeyCode key) {
  const int n = MessageSlotOfKey(key);
  if (n == 0) return;
  Screen& screen = logger.screen();
  const std::string slot = std::to_string(n);
  // Slot n is stored at index n-1, so Shift-F12 uses index 11.
  std::string& stored = logger.contest.CwMessages[static_cast<std::size_t>(n - 1)];

  ShowMacroHelp(logger);
  OpenPopup(screen, logger.popups, 9, 21, 69, 24, " CW BUFFER F" + slot + " ", kTitleAttr, kFrameAttr);
  screen.ClrScr();
  screen.GotoXY(1, 1);
  screen.Write(" Current F" + slot + " text -  " + stored);
  screen.GotoXY(1, 2);
  screen.Write(" New F" + slot + " text     -");
  CursorOn(screen);
  // The answer is read at column 21 of row 2, right after the label, and is cut again after
  // upper-casing.
  std::string text = UpcaseText(LineInput(logger.console, 21, 2, static_cast<int>(kCwMessageMax), ""));
  if (text.size() > kCwMessageMax) text.resize(kCwMessageMax);
  CursorOff(screen);

  if (!text.empty()) {
    // Only F10 is reworked, and only after upper-casing, so any "#" the operator typed is dropped
    // there.
    if (n == 10) text = TypeAheadMessage(text);
    auto lock = LockKeyer(logger);  // the CQ loop reads F1 inside the tick
    stored = text;
  }
  // The first close removes the buffer popup and the second the macro help opened before it.
  ClosePopup(screen, logger.popups);
  ClosePopup(screen, logger.popups);
}

}  // namespace zelmor
