#pragma once
// The main thread's side of the scoreboard: the score sheet handed to the
// board's thread whenever it moved, the board's state beside the settings
// panel, and a post the board did not take named once on the notice line.
#include "logger/keyer/logger.h"

namespace zelmor {

// One look; nothing without a board.
void TakeOverScoreLink(Logger& logger);

}  // namespace zelmor
