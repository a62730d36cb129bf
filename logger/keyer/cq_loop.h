#pragma once
// The F1 loop: the CQ message comes back by itself, CqLoopDelay + 1 user
// ticks after the previous one ended, until a message key or Esc holds it.
#include <cstdint>

#include "logger/keyer/keyer.h"

namespace zelmor {

// The loop's part of a user tick (lock held): counts the pause, and once it
// has passed CqLoopDelay with nothing queued and the loop not held, queues
// the F1 text and its end marker from the start of a character.
void CqLoopUserTick(Logger& logger, Keyer& keyer);

// The CQCQ command: switches the loop on or off with the pause `delay` in
// user ticks; switched on, the first CQ goes out six user ticks later.
// Returns whether the loop is now on.
bool ToggleCqLoop(Logger& logger, std::int32_t delay);

}  // namespace zelmor
