#pragma once
// Small screen helpers of the popup kit: cursor on/off, the double box,
// positioned and hot-letter writes, attribute toggling, solid bars.
#include <cstdint>
#include <string_view>

#include "lib/console/screen.h"

namespace zelmor {

void CursorOff(Screen& screen);  // scan lines 0x20..0x20
void CursorOn(Screen& screen);   // scan lines 6..7
void DrawDoubleBox(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour);
void WriteAt(Screen& screen, int x, int y, std::string_view text);
void ToggleCell(Screen& screen, int x, int y, std::uint8_t mask);
void ToggleRun(Screen& screen, int x, int y, int count, std::uint8_t mask);
void SolidBar(Screen& screen, int x, int y, int count);
void WriteHotItem(Screen& screen, int x, int y, std::string_view text, std::uint8_t textAttr,
                  std::uint8_t hotAttr);

}  // namespace zelmor
