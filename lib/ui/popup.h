#pragma once
// Stacked popup windows: each saves the cells it covers and the window
// state in force when it opened; only the top one has a double frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/console/screen.h"

namespace zelmor {

struct PopupWindow {
  WindowState saved;                // window, cursor and attribute before opening
  std::string title;                // at most 63 characters
  std::uint8_t titleAttr = 0;
  std::uint8_t frameAttr = 0;
  std::vector<std::uint8_t> cells;  // what the popup covers, frame included
};

// The open popups, bottom first; the program owns one.
struct PopupStack {
  std::vector<PopupWindow> open;
};

void ResetPopups(PopupStack& stack);
// (x1, y1)-(x2, y2): absolute corners of the whole popup, frame included.
void OpenPopup(Screen& screen, PopupStack& stack, int x1, int y1, int x2, int y2, std::string_view title,
               std::uint8_t titleAttr, std::uint8_t frameAttr);
void ClosePopup(Screen& screen, PopupStack& stack);

}  // namespace zelmor
