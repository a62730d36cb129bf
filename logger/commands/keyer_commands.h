#pragma once
// The typed commands that set the CW keyer: the F1 loop, the keying port,
// the sidetone and the acceleration. Each rewrites its value in the
// settings panel. Without a keyer they change nothing.
#include <string_view>

#include "logger/keyer/logger.h"

namespace zelmor {

// CQCQ[nn]: switches the F1 loop, with a pause of nn seconds (2 by default).
void CqLoopCommand(Logger& logger, std::string_view text);
// COMn and LPTn: the keying port. The old port's lines are idle first; a
// port the machine does not have is reported on the status line.
void SerialPortCommand(Logger& logger, std::string_view text);
void ParallelPortCommand(Logger& logger, std::string_view text);
// SOUND[hz]: switches the sidetone, and sets its pitch when one is given.
void SoundCommand(Logger& logger, std::string_view text);
// QRQnn: the acceleration of message parts, kept to 60 WPM at most.
void QrqCommand(Logger& logger, std::string_view text);

}  // namespace zelmor
