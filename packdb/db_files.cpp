#include "packdb/db_files.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "lib/console/files.h"

namespace zelmor::packdb {
namespace {

FileFailure Failed(std::string file, std::string operation, int error) {
  return FileFailure{std::move(file), std::move(operation), error};
}

}  // namespace

std::optional<FileFailure> ReadDbFile(std::string_view name, std::vector<DbEntry>& entries) {
  entries.clear();
  // Room for every line at once (a line is 17 bytes with its end): growing
  // by doubling would move every entry several times over.
  std::error_code sizeError;
  const auto size = std::filesystem::file_size(ResolveName(name), sizeError);
  if (!sizeError) entries.reserve(static_cast<std::size_t>(size) / (kLineColumns + 2) + 1);
  // Each line becomes its entry at once: no copy of the lines is kept.
  if (int err = ForEachTextLine(name, [&entries](std::string_view line) { entries.push_back(ParseDbLine(line)); }))
    return Failed(ResolveName(name), "read", err);
  return std::nullopt;
}

namespace {

std::optional<FileFailure> WriteDbBytes(std::string_view name, const std::string& bytes) {
  if (int err = WriteFileAtomic(name, bytes)) return Failed(ResolveName(name), "write", err);
  return std::nullopt;
}

}  // namespace

std::optional<FileFailure> WriteDbFile(std::string_view name, const std::vector<DbEntry>& entries) {
  return WriteDbBytes(name, FormatDbFile(entries));
}

std::optional<FileFailure> WriteDbFile(std::string_view name, const std::vector<const DbEntry*>& entries) {
  return WriteDbBytes(name, FormatDbFile(entries));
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
