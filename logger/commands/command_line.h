#pragma once
// The CALL field as the logger's command line: a typed command word runs at
// once instead of being logged as a call.
#include <cstdint>
#include <string_view>

#include "logger/keyer/logger.h"

namespace zelmor {

// What the entry loop does with the CALL text after ProcessCommand.
enum CommandResult : std::uint8_t {
  kNoCommand = 0,          // the text is a call sign
  kCommandDone = 1,        // CALL is emptied, the entry line starts again
  kCommandDonePrefix = 2,  // CALL becomes "SP" while FixSp is on, else empty
};

// Runs the command the text (the CALL field: upper case, at most 14
// characters, not empty) names, if any. A confirmed QUIT sets
// logger.QuitConfirmed.
CommandResult ProcessCommand(Logger& logger, std::string_view text);

}  // namespace zelmor
