#pragma once
// The logger's voice keyer, made at start-up from the settings: it plays
// on ZELMOR_AUDIO_OUT with the keyer's PTT (lines and CAT) and records from
// ZELMOR_AUDIO_IN. No device is opened until a message plays.
#include <functional>

#include "lib/console/keying.h"
#include "lib/console/pcm_stream.h"
#include "logger/keyer/keyer.h"

namespace zelmor {

// `wake` tells the entry line that the voice keyer has news; a setting
// that is not one is told on the notice line.
void StartVoice(Logger& logger, KeyingTrace& trace, PcmOpener open, std::function<void()> wake);

}  // namespace zelmor
