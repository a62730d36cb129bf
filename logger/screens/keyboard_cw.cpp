#include "logger/screens/keyboard_cw.h"

#include <cctype>

#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"
#include "lib/ui/popup.h"
#include "lib/util/text.h"
#include "logger/screens/banner.h"
#include "logger/screens/main_screen.h"
#include "logger/keyer/lines.h"
#include "logger/keyer/macros.h"
#include "logger/keyer/timing.h"

namespace zelmor {
namespace {

constexpr std::uint8_t kBannerAttr = 139;  // blinking light cyan on black

void Queue(Logger& logger, std::string_view text) {
  auto lock = LockKeyer(logger);
  logger.keyer->SendBuffer.Append(text);
}

bool KeyedCharacter(KeyCode key) {
  return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == '/' || key == '?' || key == '=' ||
         key == ' ';
}

// Esc: the first one stops what is being sent, one on an empty queue leaves.
bool Escape(Logger& logger) {
  Keyer& keyer = *logger.keyer;
  std::lock_guard lock(keyer.mutex);
  if (keyer.SendBuffer.Empty()) return true;
  keyer.SendBuffer.Clear();
  StopKeyingHeld(logger, keyer);
  return false;
}

// An extended key; true when it leaves the mode.
bool ExtendedKey(Logger& logger, KeyCode key) {
  const std::uint8_t scan = ScanOf(key);
  const QsoRecord& record = [&]() -> const QsoRecord& {
    auto lock = LockKeyer(logger);  // a missing entry slot is made under the lock the tick reads it with
    return logger.Current();
  }();
  switch (scan) {
    case 0x25:  // Alt-K
    case 0x2D:  // Alt-X
      return true;
    case 0x3B: case 0x3D: case 0x3E: case 0x40: case 0x41: case 0x42: case 0x43:  // F1, F3, F4, F6..F9
      Queue(logger, logger.contest.CwMessages[static_cast<std::size_t>(scan - 0x3B)]);
      return false;
    case 0x3C:  // F2
      Queue(logger, "5NN " + SerialText(record.Nr.View()) + " ");
      return false;
    case 0x3F:  // F5
      Queue(logger, StripChar(record.Call.View(), ' '));
      return false;
    case 0x52:  // Insert: call and report accelerated, the serial at base speed
      Queue(logger, "+" + record.Call.Str() + " 5NN -" + SerialText(record.Nr.View()) + " ");
      return false;
    default:
      // Ctrl-Left, Ctrl-Right and Ctrl-PgDn .. Ctrl-PgUp, without a display.
      if (scan == 0x73 || scan == 0x74 || (scan >= 0x76 && scan <= 0x84)) AdjustSpeed(logger, key, false);
      return false;
  }
}

}  // namespace

void KeyboardCw(Logger& logger) {
  // Esc here stops what is sent first and leaves only when nothing is: the
  // console's stop-on-Esc would make every Esc a leaving one.
  const Console::EscapeActionPause ownEscape(logger.console);
  Screen& screen = logger.screen();
  CursorOff(screen);
  StopKeying(logger);
  ShowBanner(logger, 32, 20, "CW = KEYBOARD", kBannerAttr);
  for (bool leave = false; !leave;) {
    KeyCode key = ReadKeyCode(logger.console);
    if (!IsExtended(key) && key >= 'a' && key <= 'z') key = static_cast<KeyCode>(std::toupper(key));
    if (key == keys::kEsc)
      leave = Escape(logger);
    else if (IsExtended(key))
      leave = ExtendedKey(logger, key);
    else if (KeyedCharacter(key))
      Queue(logger, std::string(1, static_cast<char>(key)));
  }
  screen.SetTextColor(15);
  ClosePopup(screen, logger.popups);
  ShowInsertModeCursor(logger);
}

}  // namespace zelmor
