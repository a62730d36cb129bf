#include "lib/ui/popup.h"

#include <cerrno>
#include <new>
#include <utility>

#include "lib/console/fatal.h"

namespace zelmor {
namespace {

constexpr std::size_t kMaxTitle = 63;

// Frames the current window, which is the interior of `popup`. Redrawing a
// frame goes through a window change, which homes the cursor; the caller's
// cursor is put back so that switching frames never moves it.
void Reframe(Screen& screen, const PopupWindow& popup, const FrameChars& style,
             std::uint8_t titleAttr) {
  const int x = screen.WhereX();
  const int y = screen.WhereY();
  screen.GrowWindow();
  screen.FrameWindow(style, popup.title, popup.frameAttr, titleAttr);
  screen.GotoXY(x, y);
}

}  // namespace

void ResetPopups(PopupStack& stack) { stack.open.clear(); }

void OpenPopup(Screen& screen, PopupStack& stack, int x1, int y1, int x2, int y2, std::string_view title,
               std::uint8_t titleAttr, std::uint8_t frameAttr) {
  try {
    title = title.substr(0, kMaxTitle);
    // Only the top popup looks active: the one below gets single lines, and
    // its title loses its own colour.
    if (!stack.open.empty()) {
      const PopupWindow& below = stack.open.back();
      Reframe(screen, below, kSingleFrame, below.frameAttr);
    }
    PopupWindow popup;
    popup.saved = screen.SaveState();
    popup.title = std::string(title);
    popup.titleAttr = titleAttr;
    popup.frameAttr = frameAttr;
    screen.SetWindow(x1, y1, x2, y2);
    popup.cells = screen.CopyWindowOut();
    screen.FrameWindow(kDoubleFrame, popup.title, frameAttr, titleAttr);
    stack.open.push_back(std::move(popup));
  } catch (const std::bad_alloc&) {
    RunTimeError("popup window", "memory allocation", ENOMEM);
  }
}

void ClosePopup(Screen& screen, PopupStack& stack) {
  // Some close paths run with nothing open; that must be harmless.
  if (stack.open.empty()) return;
  PopupWindow& popup = stack.open.back();
  screen.GrowWindow();
  screen.CopyWindowIn(popup.cells);
  popup.cells = {};
  popup.title = {};
  screen.RestoreState(popup.saved);
  stack.open.pop_back();
  if (!stack.open.empty()) {
    const PopupWindow& top = stack.open.back();
    Reframe(screen, top, kDoubleFrame, top.titleAttr);
  }
}

}  // namespace zelmor
