#pragma once
// The logger's files as the operator sees them: what is checked at
// start-up, before a QSO can depend on it, and the words a failed write is
// reported in.
#include <string>
#include <string_view>

namespace zelmor {

// What went wrong, in the operator's words ("the disk is full").
std::string DiskTrouble(int err);

// The report of a QSO the log could not take: which one, why, and that the
// ones before it are safe.
std::string QsoNotWritten(int qso, std::string_view logName, int err);

// "" when the current directory can take the contest's files; else the
// message that ends the start-up.
std::string DirectoryProblem();

// "" when the file `name` (found case-blind) is missing or a file the
// logger can write; else the message that ends the start-up: a directory
// under that name, or, for a file written in place (`inPlace`, the log), a
// read-only one. Files replaced whole only need the directory writable.
std::string ContestFileProblem(std::string_view name, bool inPlace = false);

// Removes what an interrupted atomic rewrite left behind (".NAME.XXXXXX"):
// the temporaries of this contest's own files (CONTEST.*, guarded by the
// instance lock) and of SP_CALL.DAT (under its lock). Returns how many went.
int RemoveInterruptedWrites(std::string_view contestName);

}  // namespace zelmor
