#pragma once
// How the logger reports a file it could not write while it goes on
// logging: an error box naming the file and the reason.
#include <string_view>

#include "logger/core/logger.h"

namespace zelmor {

// "<name> not written: <reason>" in an error box; the screen's window,
// cursor and colours are as before once the operator presses Esc.
void ShowFileNotWritten(Logger& logger, std::string_view name, int err);

}  // namespace zelmor
