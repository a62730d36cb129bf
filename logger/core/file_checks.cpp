/*
 * Turns errno values into the operator's words and runs the start-up checks, each returning ""
 * when all is well or the message that ends start-up. RemoveInterruptedWrites clears leftover
 * temporaries of atomic writes: the contest's own at once, the call database's only while its
 * update lock can be had without waiting.
 */
#include "logger/core/file_checks.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "lib/console/files.h"
#include "logger/core/call_database.h"

namespace zelmor {

// EACCES and EPERM share one wording; an errno not listed falls back to strerror's text.
std::string DiskTrouble(int err) {
  switch (err) {
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EROFS: return "the disk is read-only";
    case EACCES:
    case EPERM: return "no permission to write there";
    case EISDIR: return "a directory is in the way";
    case EFBIG: return "the file has reached the size limit";
    case EIO: return "the disk reported an error";
    case EWOULDBLOCK: return "another program holds its lock";
    default: return std::strerror(err);
  }
}

std::string QsoNotWritten(int qso, std::string_view logName, int err) {
  return "QSO " + std::to_string(qso) + " could not be written to " + std::string(logName) + " (" +
         DiskTrouble(err) + "). Every QSO before it is on disk; " +
         (err == ENOSPC || err == EDQUOT ? "free some space" : "fix that") + " and start zelmor again.";
}

std::string DirectoryProblem() {
  // errno is read only after access fails, so it holds that failure's cause.
  if (::access(".", W_OK | X_OK) == 0) return "";
  return "the contest's files cannot be written in this directory (" + DiskTrouble(errno) +
         "); start zelmor in a directory of your own";
}

std::string ContestFileProblem(std::string_view name, bool inPlace) {
  if (IsDirectory(name)) return ResolveName(name) + " is a directory, not a file; rename or remove it first";
  // A missing file, or one replaced whole, needs only the writable directory.
  if (!inPlace || !FindExisting(name)) return "";
  if (::access(ResolveName(name).c_str(), R_OK | W_OK) == 0) return "";
  return ResolveName(name) + " cannot be written (" + DiskTrouble(errno) + "); fix its permissions first";
}

int RemoveInterruptedWrites(std::string_view contestName) {
  const std::string prefix = std::string(contestName) + ".*";
  int removed = RemoveAtomicTemporaries([&prefix](std::string_view target) {
    // The prefix without its last two characters is the bare contest name, so "CONTEST" matches as
    // well as "CONTEST.LOG".
    return WildcardMatch(prefix, target) || WildcardMatch(prefix.substr(0, prefix.size() - 2), target);
  });
  const auto isDatabase = [](std::string_view target) { return WildcardMatch(kCallDatabaseFileName, target); };
  // Another logger may be saving the database at this moment: its
  // temporary is only taken for a leftover under the database's lock.
  bool any = false;
  // This pass removes nothing (the callback returns false); it only learns whether a database
  // temporary exists.
  RemoveAtomicTemporaries([&](std::string_view target) {
    any = any || isDatabase(target);
    return false;
  });
  if (any) {
    // A holder that keeps the lock may be writing its temporary: the
    // leftovers wait for the next start.
    FileUpdateLock lock;
    // A zero timeout: if another program holds the lock, its leftovers stay.
    if (lock.Acquire(kCallDatabaseFileName, std::chrono::milliseconds(0)) == 0) removed += RemoveAtomicTemporaries(isDatabase);
  }
  return removed;
}

}  // namespace zelmor
