#include "packdb/db_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "lib/console/files.h"

namespace zelmor::packdb {
namespace {

FileFailure Failed(std::string file, std::string operation, int error) {
  return FileFailure{std::move(file), std::move(operation), error};
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int FlushToDisk(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errno;
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

// A hard link keeps the former content, its permissions and its dates
// without copying a byte; where the file system has no links (or the
// backup lies on another one) a flushed copy does the same job.
std::optional<FileFailure> KeepAs(const std::string& source, const std::string& target) {
  if (::link(source.c_str(), target.c_str()) == 0) {
    if (int err = FlushToDisk(target, O_RDONLY)) return Failed(target, "flush", err);
    if (int err = FlushToDisk(DirectoryOf(target), O_RDONLY | O_DIRECTORY)) return Failed(target, "flush", err);
    return std::nullopt;
  }
  std::string bytes;
  if (int err = ReadFileBytes(source, bytes)) return Failed(source, "read", err);
  if (int err = WriteFileAtomic(target, bytes)) return Failed(target, "write", err);
  return std::nullopt;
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
  return KeepAs(*source, target);
}

std::optional<FileFailure> InstallCleaned(std::string_view workFile, std::string_view input) {
  if (!FindExisting(workFile)) return std::nullopt;
  if (int err = RenameFile(workFile, input)) return Failed(ResolveName(workFile), "rename", err);
  return std::nullopt;
}

}  // namespace zelmor::packdb
