#pragma once
#include <string>
#include <string_view>

#include "lib/console/console.h"

namespace zelmor {

// One-line editor on a bar of width + 1 cells; Enter keeps, Esc empties.
std::string LineInput(Console& console, int x, int y, int width, std::string_view initial);

}  // namespace zelmor
