#pragma once
// The merger's file work. Nothing here ends the program: a failure comes
// back as a FileFailure and the caller decides what the operator is told.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packdb/db_entry.h"

namespace zelmor::packdb {

struct FileFailure {
  std::string file;       // the name as it is on disk
  std::string operation;  // "read", "write", "rename", ...
  int error = 0;          // errno
};

// Every line of the file (found case-blind) as an entry; there is no limit
// on the number of lines.
std::optional<FileFailure> ReadDbFile(std::string_view name, std::vector<DbEntry>& entries);
// Written whole beside the target, flushed to disk, then renamed over it:
// the name holds the old content or the complete new one, never a torn file.
std::optional<FileFailure> WriteDbFile(std::string_view name, const std::vector<DbEntry>& entries);
std::optional<FileFailure> WriteDbFile(std::string_view name, const std::vector<const DbEntry*>& entries);

// Keeps the input's present content under the backup name (an older backup
// is replaced), on disk before this returns; the input itself is left as it
// is. A missing input has nothing to keep.
std::optional<FileFailure> MakeBackup(std::string_view input, std::string_view backup);
// The cleaned copy takes the input's name in one rename, so the name always
// holds either the former content or the cleaned one.
std::optional<FileFailure> InstallCleaned(std::string_view workFile, std::string_view input);

}  // namespace zelmor::packdb
