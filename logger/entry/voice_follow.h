#pragma once
// The voice keyer seen from the entry line: the message that plays shown
// in the settings panel, the device's trouble on the notice line once, and
// the F1 loop's voice message started when its turn comes.
#include <string_view>

#include "logger/keyer/logger.h"

namespace zelmor {

// Between two keys; true when something was drawn.
bool TakeOverVoice(Logger& logger);
// A notice of the voice keyer's, on its notice line.
void ShowVoiceNotice(Logger& logger, std::string_view text);

}  // namespace zelmor
