#pragma once
// The main thread's side of an external keyer (ZELMOR_KEYER): the settings
// panel's port field names it only while it is open, and its trouble (gone,
// flooding, stuck, silent) shows on the panel's port row while it lasts.
#include <string>

#include "logger/keyer/logger.h"

namespace zelmor {

// The settings panel's port field: the external keyer's name while it is
// the bound keyer and open, else the port the keyer binds.
std::string PanelPortName(Logger& logger);
// True when an external keyer keys, whose trouble the entry line follows.
bool FollowsExternalKeyer(const Logger& logger);
// One look at the external keyer: its notice shown, changed or taken away
// (the port row drawn again). A radio's notice on the same row goes first.
void TakeOverKeyer(Logger& logger);

}  // namespace zelmor
