#pragma once
// The keyer's timebase. The machine's ticker calls TimerTick 200.3 times a
// second; ten periods in eleven run KeyerTick, the eleventh runs UserTick
// (18.2 a second), as the PC's chained BIOS tick did.
#include <array>
#include <string>

#include "lib/console/clock.h"
#include "logger/keyer/keyer.h"

namespace zelmor {

void TimerTick(Logger& logger);
// Holds the PTT while text is queued in CW (drops it when the queue is
// empty) and, once the lead-in is over, keys one step of the first
// character. Allocates nothing.
void KeyerTick(Logger& logger);
// SSB PTT from CapsLock, the lead-in, CQ-loop and operating-time counters,
// and the clock in the top row every sixth call.
void UserTick(Logger& logger);

// The time of day as "HH:MM:SS".
std::array<char, 8> ClockTextOf(const Clock& clock);

// At start-up, after the contest file and DEFAULT.SET: binds the keying
// port and starts the ticks. Returns the port name for the settings panel.
std::string InstallKeyer(Logger& logger);
// On the way out: stops the ticks first, so none can key again, then stops
// keying and leaves key and PTT idle.
void RemoveKeyer(Logger& logger);

}  // namespace zelmor
