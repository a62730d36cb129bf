#include "lib/ui/error_box.h"

#include <algorithm>
#include <string>

#include "lib/console/key_codes.h"
#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"

namespace zelmor {
namespace {

constexpr std::uint8_t kTextAttr = 79;   // white on red
constexpr std::uint8_t kFrameAttr = 78;  // yellow on red
constexpr int kCentre = 40;
constexpr int kMaxHalfWidth = 39;  // keeps the box on an 80-column screen

}  // namespace

void ErrorBox(Console& console, PopupStack& stack, std::string_view text) {
  Screen& screen = console.screen();
  CursorOff(screen);
  const std::uint8_t callerAttr = screen.TextAttr();
  // The fixed messages end in a blank before "Press ESC."; one that does not
  // (a refusal naming a file and a value) gets it here.
  std::string message(text);
  if (!message.empty() && message.back() != ' ') message += ' ';
  const int length = static_cast<int>(message.size());
  const int halfWidth = std::min((length + 1) / 2 + 8, kMaxHalfWidth);
  OpenPopup(screen, stack, kCentre - halfWidth, 12, kCentre + halfWidth, 14, "Error", kTextAttr,
            kFrameAttr);
  screen.SetTextAttr(kTextAttr);
  screen.ClrScr();
  screen.WriteAttr(3, 1, message + "Press ", kTextAttr);
  screen.WriteAttr(length + 10, 1, "ESC.", kFrameAttr);
  while (ReadKeyCode(console) != keys::kEsc) {
  }
  ClosePopup(screen, stack);
  CursorOn(screen);
  screen.SetTextAttr(callerAttr);
}

}  // namespace zelmor
