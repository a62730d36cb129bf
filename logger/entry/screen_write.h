#pragma once
// A text written at a place of the whole screen by a link's follower (the
// state beside the settings panel, a notice line), whatever window the
// entry line has open; window, colours and cursor come back as they were.
#include <cstdint>
#include <string_view>

#include "logger/keyer/logger.h"

namespace zelmor {

void WriteOnScreen(Logger& logger, int col, int row, std::string_view text, std::uint8_t attr);

}  // namespace zelmor
