#pragma once
// The main thread's side of the radio: the entry line follows the radio's
// band and mode as the band and mode keys move it, and a radio that does
// not answer is shown in a notice.
#include "logger/keyer/logger.h"

namespace zelmor {

// One look at the radio's report (a step of the call field's wait): the notice, and on a new
// QSO a band or mode the radio moved to. True when the entry line changed.
bool TakeOverRadio(Logger& logger);

}  // namespace zelmor
