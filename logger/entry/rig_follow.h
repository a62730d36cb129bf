#pragma once
// The main thread's side of the radio: the entry line follows the radio's
// band and mode as the band and mode keys move it, and a radio that does
// not answer is shown in a notice.
#include "logger/core/logger.h"

namespace zelmor {

// The call field's wait for a key: while none is waiting, what the radio
// reports is shown and, on a new QSO, taken over. True when the entry line
// changed before a key came (the call editor then ends as after a band
// key); false when a key is waiting, or at once without a radio.
bool FollowRadioUntilKey(Logger& logger);

// One look at the radio's report (the wait's step): the notice, and on a new
// QSO a band or mode the radio moved to. True when the entry line changed.
bool TakeOverRadio(Logger& logger);

}  // namespace zelmor
