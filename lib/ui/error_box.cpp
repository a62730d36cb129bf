#include "lib/ui/error_box.h"

#include <algorithm>
#include <string>

#include "lib/console/key_codes.h"
#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"
#include "lib/util/text.h"

namespace zelmor {
namespace {

constexpr std::uint8_t kTextAttr = 79;   // white on red
constexpr std::uint8_t kFrameAttr = 78;  // yellow on red
constexpr int kCentre = 40;
constexpr int kMaxHalfWidth = 39;  // keeps the box on an 80-column screen
// The widest box's interior (77 columns) holds the message from its third
// column and "Press  ESC." after it.
constexpr std::size_t kMessageRoom = 2 * kMaxHalfWidth - 1 - 13;
constexpr std::string_view kSeparators = ".!?-:;";

// The fixed messages end in a separator and a blank before "Press ESC.";
// one that does not (a refusal naming a file and a reason) gets " - ". A
// message too long for the box is cut at its end, where it says least.
std::string BoxMessage(std::string_view text) {
  std::string core(text);
  while (!core.empty() && core.back() == ' ') core.pop_back();
  if (core.empty()) return std::string(text);
  const std::string tail = kSeparators.find(core.back()) != std::string_view::npos ? " " : " - ";
  return CutWithEllipsis(core, kMessageRoom - tail.size()) + tail;
}

}  // namespace

void ErrorBox(Console& console, PopupStack& stack, std::string_view text) {
  Screen& screen = console.screen();
  CursorOff(screen);
  const std::uint8_t callerAttr = screen.TextAttr();
  const std::string message = BoxMessage(text);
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
