#pragma once
// The help pages: the typed commands and the keys of the logger, in one
// scrollable full-screen popup.
#include <array>
#include <string_view>

#include "logger/keyer/logger.h"

namespace zelmor {

constexpr int kHelpLines = 64;
constexpr int kHelpPageRows = 23;  // rows inside the popup

// The reference text, line 1 first; at most 70 characters a line.
extern const std::array<std::string_view, kHelpLines> kHelpText;

// Shows the help from its first line until Esc; leaves the screen, window
// and cursor position as they were, the cursor shaped for the insert mode,
// and the background blue (each caller sets its own again).
void ShowHelp(Logger& logger);

}  // namespace zelmor
