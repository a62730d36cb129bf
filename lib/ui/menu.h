#pragma once
#include <cstdint>
#include <string_view>

#include "lib/console/console.h"

namespace zelmor {

constexpr int kMenuEscaped = 255;

// 1-based position of the upper-cased ch in letters, 0 when absent.
int LetterIndex(std::string_view letters, char ch);
// Highlighted-row pick over rows y1..y2 of the window: index, or 255 on Esc.
int MenuPick(Console& console, int x1, int y1, int x2, int y2, int initial, std::uint8_t mask,
             std::string_view letters);
// As MenuPick, but Esc returns initial.
int MenuPickKeep(Console& console, int x1, int y1, int x2, int y2, int initial, std::uint8_t mask,
                 std::string_view letters);

}  // namespace zelmor
