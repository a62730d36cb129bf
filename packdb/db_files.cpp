#include "packdb/db_files.h"

#include <cerrno>

#include "lib/console/files.h"

namespace zelmor::packdb {
namespace {

FileFailure Failed(std::string file, std::string operation, int error) {
  return FileFailure{std::move(file), std::move(operation), error};
}

}  // namespace

std::optional<FileFailure> ReadDbFile(std::string_view name, std::vector<DbEntry>& entries) {
  std::vector<std::string> lines;
  if (int err = ReadTextLines(name, lines)) return Failed(ResolveName(name), "read", err);
  entries.clear();
  entries.reserve(lines.size());
  for (const auto& line : lines) entries.push_back(ParseDbLine(line));
  return std::nullopt;
}

std::optional<FileFailure> WriteDbFile(std::string_view name, const std::vector<DbEntry>& entries) {
  if (int err = WriteFileAtomic(name, FormatDbFile(entries))) return Failed(ResolveName(name), "write", err);
  return std::nullopt;
}

std::optional<FileFailure> MakeBackup(std::string_view input, std::string_view backup) {
  const auto source = FindExisting(input);
  if (!source) return std::nullopt;
  const std::string target = ResolveName(backup);
  if (FindExisting(backup)) {
    if (int err = DeleteFile(backup)) return Failed(target, "delete", err);
  }
  // A hard link keeps the former content, its permissions and its dates
  // without copying a byte.
  if (int err = KeepCopyDurable(*source, target)) return Failed(target, "write", err);
  return std::nullopt;
}

std::optional<FileFailure> InstallCleaned(std::string_view workFile, std::string_view input) {
  if (!FindExisting(workFile)) return std::nullopt;
  if (int err = RenameFile(workFile, input)) return Failed(ResolveName(workFile), "rename", err);
  return std::nullopt;
}

}  // namespace zelmor::packdb
