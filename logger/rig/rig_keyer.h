#pragma once
// The radio's own keyer as the keyer's external keyer (ZELMOR_KEYER=rig):
// characters, speed and aborts go to the rig thread, which gives them to
// the radio (Hamlib's send_morse, stop_morse and KEYSPD level); the tick
// never waits on the radio.
#include "logger/keyer/logger.h"
#include "logger/keyer/back_end.h"

namespace zelmor {

class RigLink;

// Through the logger's rig link; the reason when no radio is set.
OpenedKeyer OpenRigKeyer(Logger& logger);
std::unique_ptr<KeyingBackEnd> MakeRigKeyer(std::shared_ptr<RigLink> link);

}  // namespace zelmor
