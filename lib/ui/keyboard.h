#pragma once
#include "lib/console/console.h"
#include "lib/console/key_codes.h"

namespace zelmor {

// Reads and discards keys while one is waiting.
void FlushKeyboard(Console& console);
// One key: its code, or scan code * 256 for an extended key.
KeyCode ReadKeyCode(Console& console);

}  // namespace zelmor
