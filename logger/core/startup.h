#pragma once
// The logger's start-up: from the command line to the entry line.
#include <optional>
#include <string>

#include "lib/console/instance_lock.h"
#include "logger/core/logger.h"

namespace zelmor {

// A contest name is a file name without any of: blank ( ) * + , . / : ; < = > ? [ \ ]
bool ValidContestName(const std::string& name);
// A command-line name: a..z upper-cased, cut to 8 characters.
std::string ContestNameFromArgument(const std::string& argument);

// Runs the start-up sequence on a logger whose console is ready. The name
// comes from the command line when given (already checked), else from the
// operator. Ends the program with a message when the contest cannot be
// opened. `lock` is taken for a prompted name.
void StartLogger(Logger& logger, const std::optional<std::string>& contestName, InstanceLock& lock);

}  // namespace zelmor
