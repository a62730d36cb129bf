#pragma once
// The VOICE command: a popup that lists the voice messages with their
// lengths, records one from the capture device when its key is pressed
// (Enter keeps it, Esc throws it away) and plays it back, without the
// transmitter, when the key is pressed again.
#include "logger/keyer/logger.h"

namespace zelmor {

void VoicePopup(Logger& logger);

}  // namespace zelmor
