#pragma once
// Keyboard CW (Alt-K): typed characters and a few exchange pieces go into the
// send queue as they are typed, while the keyer sends in the background.
#include "logger/core/logger.h"

namespace zelmor {

// Runs until Alt-K, Alt-X, or Esc with nothing queued. What is still queued
// then keeps going out. The caller redraws the entry line afterwards.
void KeyboardCw(Logger& logger);

}  // namespace zelmor
