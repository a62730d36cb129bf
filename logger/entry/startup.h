#pragma once
// The logger's start-up: from the command line to the entry line.
#include <optional>
#include <string>

#include "lib/console/instance_lock.h"
#include "logger/core/logger.h"

namespace zelmor {

// A command-line name: a..z upper-cased, cut to 8 characters.
std::string ContestNameFromArgument(const std::string& argument);

// How start-up ended: ready for the entry loop, or the operator left the
// set-up screen of a new contest with Esc (nothing written; the program
// ends with status 0 after restoring the terminal).
enum class StartResult { kRun, kAborted };

// Runs the start-up sequence on a logger whose console is ready. The name
// comes from the command line when given (already checked), else from the
// operator, who sees the contests of the directory first. A contest without
// its contest file is set up on the set-up screen and then starts with the
// help pages and the clock check. Ends the program with a message when the
// contest cannot be opened. `lock` is taken for a prompted name.
StartResult StartLogger(Logger& logger, const std::optional<std::string>& contestName, InstanceLock& lock);

}  // namespace zelmor
