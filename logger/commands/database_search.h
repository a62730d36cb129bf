#pragma once
// Alt-D: the call-database entries that contain a typed text.
#include "logger/keyer/logger.h"

namespace zelmor {

// Asks for up to 15 characters and lists every entry containing them,
// numbered by match, pausing for a key after each 22; Esc at a pause ends
// the list. Closes on one more key. Display only.
void SearchDatabase(Logger& logger);

}  // namespace zelmor
