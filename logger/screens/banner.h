#pragma once
// A framed one-line message over the main screen ("QRX - log check..",
// "CW = KEYBOARD"). It stays open until the caller closes it with
// ClosePopup, so a long job or a keyboard mode can keep it showing.
#include <cstdint>
#include <string_view>

#include "logger/core/logger.h"

namespace zelmor {

// Centred on column c, rows r..r+2, the text in attribute attr.
void ShowBanner(Logger& logger, int c, int r, std::string_view text, std::uint8_t attr);

}  // namespace zelmor
