#pragma once
// The voice messages from the operator's side: which key plays what, the
// serial number spoken after the messages that key it in CW, the F1 loop
// in SSB, and the stops.
#include <string>

#include "lib/console/key_codes.h"
#include "logger/keyer/keyer.h"

namespace zelmor {

// With the entry line in SSB and a voice message for the key (F1..F10,
// F12; Insert as F9 on a duplicate, else F10): cuts any message that goes
// out, CW or voice, and plays it. False when the key has no voice message
// here, so it goes out in CW as before. A figure file missing for the
// serial is named once in `notice`, and the message plays alone.
bool PlayVoiceMessage(Logger& logger, KeyCode key, std::string& notice);
// Whether PlayVoiceMessage would play something for the key now.
bool VoiceMessageReady(Logger& logger, KeyCode key);
// Esc, a message key, the way out: the voice message stops at once.
void StopVoice(Logger& logger);
// The F1 loop's turn came round (the tick said so): F1's voice message
// again, or back to the CW loop when it can no longer play.
void PlayVoiceLoopIfDue(Logger& logger);

}  // namespace zelmor
