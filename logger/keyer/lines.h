#pragma once
// The key and PTT lines of the bound port, and the stop of a transmission.
// A serial port keys with DTR (bit 0) and RTS (bit 1) of its modem-control
// register; a parallel port with bits 3 and 1 of its control register, which
// the port hardware inverts, so on both an active line is a high output.
#include <cstdint>
#include <string>

#include "logger/keyer/keyer.h"

namespace zelmor {

// Lock held. Without a bound port they do nothing.
void KeyLine(Keyer& keyer, bool down);
void PttLine(Keyer& keyer, bool on);
// Key up (a parallel port also sets STROBE), tone off, the element restarts,
// the queue empties and the CQ loop is held. The PTT is left to the tick.
void StopKeyingHeld(Logger& logger, Keyer& keyer);
// Key up and PTT off; a serial port also drops OUT2, a parallel port STROBE.
void ReleaseLinesHeld(Keyer& keyer);

// Binds the port whose register is `reg`, releases its PTT and stops keying.
// Returns "COMn" or "LPTn", or "" when no port has that register (the
// binding is then left as it was). A port whose device cannot key (missing,
// no permission, no lines) is reported in an error box naming the device
// and the reason; selecting it again tries the device again.
std::string BindKeyingPort(Logger& logger, std::uint16_t reg);
// Shows the bound port's problem, if it has one, in an error box.
void ReportPortProblem(Logger& logger);
// Esc, message keys over a CQ, keyboard CW: abort the transmission at once.
void StopKeying(Logger& logger);
// Puts key and PTT of the bound port in their idle state.
void ReleaseLines(Logger& logger);
// After a stop (SIGTSTP, then SIGCONT): the message the stop cut is dropped
// as Esc drops it and the lines, latched idle for the stop, may move again.
// Whatever is sent next starts with the PTT lead-in.
void ResumeAfterStop(Logger& logger);
// The voice keyer's PTT, on the lines and by CAT, at once (the user tick
// keeps it so). Off leaves an SSB transmit by CapsLock on.
void SwitchVoiceTransmit(Logger& logger, bool on);
// The COM and LPT commands: idle the old port's lines, make `reg` the
// keying port and bind it without a stop (a parallel port gets STROBE and
// then SELECT IN set, the idle key line). Returns the name as BindKeyingPort,
// and reports a port that cannot key as it does.
std::string SwitchKeyingPort(Logger& logger, std::uint16_t reg);

}  // namespace zelmor
