#pragma once
// The merger from start to end on a console: checks, cleaning of both
// inputs, the merge, the summary, the backups and the renaming.
#include <optional>
#include <string>
#include <vector>

#include "lib/console/console.h"
#include "packdb/db_files.h"
#include "packdb/progress.h"

namespace zelmor::packdb {

// `parameters` are the command-line words after the program name. Every
// ending shown on the screen (a message, an abort, a completed run) returns
// nothing, for exit code 0. A file that cannot be read, written or renamed
// comes back as the failure for the run-time error report; by then the
// inputs, the result and the backups are as they were, or (when it happens
// while the cleaned inputs are put in place) each input holds either its
// former or its cleaned content and its backup the former one.
// `completed` (when given) tells whether the run went to its end, the
// result written and the inputs cleaned. Without a terminal (`feedback`
// kNone) the progress is not drawn and the keyboard not watched.
std::optional<FileFailure> RunPackDb(Console& console, const std::vector<std::string>& parameters,
                                     bool* completed = nullptr, Feedback feedback = Feedback::kShown);

}  // namespace zelmor::packdb
