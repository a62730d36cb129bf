#pragma once
// Files in the current directory, with DOS's case-blind names: an existing
// file is found whatever the case of its name, a new one gets the spelling
// the program gives. Functions that can fail return 0 or an errno value;
// the caller decides whether that ends in the run-time error report.
#include <cstddef>
#include <cstdint>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmor {

// The name of an existing directory entry matching `name` case-blind
// (an exact match wins), if any. A name with a directory part is looked for
// in that directory, the directory part kept as given.
std::optional<std::string> FindExisting(std::string_view name);
bool FileExists(std::string_view name);  // a regular file, found case-blind
// An existing directory, found case-blind.
bool IsDirectory(std::string_view name);
// Both names exist and are one file (the same name, a hard link, a symlink).
bool SameFile(std::string_view a, std::string_view b);
// The existing spelling, or `name` itself for a file still to be created.
std::string ResolveName(std::string_view name);

// DOS wildcard match (* and ?), case-blind.
bool WildcardMatch(std::string_view pattern, std::string_view name);
// Regular files of the current directory matching the pattern, sorted by name.
std::vector<std::string> FindFiles(std::string_view pattern);

// Free bytes on the current directory's file system (-1 when unknown).
std::int64_t FreeBytes();

int DeleteFile(std::string_view name);
// Renames an existing file; an existing target is replaced.
int RenameFile(std::string_view from, std::string_view to);

// Keeps a second name for the file `from` as `to` (which must not exist),
// on disk before returning: a hard link where the file system has them,
// else a flushed copy.
int KeepCopyDurable(std::string_view from, std::string_view to);

// Whole-file reads and writes.
int ReadFileBytes(std::string_view name, std::string& bytes);
// A file named by the user that may be anything: only a regular file is
// read (EISDIR for a directory, EINVAL for a FIFO, a device or a socket,
// which are opened without waiting and never read), and only one of at most
// `limit` bytes (EFBIG for a bigger one, or one that grows past it).
int ReadRegularFile(std::string_view name, std::size_t limit, std::string& bytes);
// What ReadRegularFile would refuse the file for, found without reading it.
int CheckRegularFile(std::string_view name, std::size_t limit);
// Where a DOS text ends: at the first Ctrl-Z followed by nothing but
// Ctrl-Z and blank space, else at the end of the bytes.
std::size_t TextEnd(std::string_view bytes);
// Lines without their ends; CR LF, LF and CR each end a line; the text ends
// where TextEnd says.
int ReadTextLines(std::string_view name, std::vector<std::string>& lines);
// The same lines handed over one by one, without a copy of each: for a
// reader that makes its own records of them.
int ForEachTextLine(std::string_view name, const std::function<void(std::string_view line)>& take);
// Writes a temporary file beside the target (".NAME.XXXXXX" in the target's
// directory), flushes it to disk and renames it over the target: a crash
// leaves the old file or the new one, and perhaps the temporary.
int WriteFileAtomic(std::string_view name, std::string_view bytes);
// Appends and flushes to disk; creates the file when missing.
int AppendFileDurable(std::string_view name, std::string_view bytes);
// The lines joined with CR LF ends.
std::string JoinCrLf(const std::vector<std::string>& lines);

// True for the name of a temporary file WriteFileAtomic left for `target`
// (a bare name): "." + target + "." + six letters or digits, case-blind.
bool IsAtomicTemporaryOf(std::string_view name, std::string_view target);
// Removes the temporaries of interrupted atomic writes of every target the
// predicate accepts, in the current directory; returns how many went.
int RemoveAtomicTemporaries(const std::function<bool(std::string_view target)>& isTarget);

// An exclusive lock on a file that is replaced by renaming (WriteFileAtomic):
// flock on the file itself, created empty when missing, taken again when the
// name has moved on to a newer file while waiting. Released when destroyed.
class FileUpdateLock {
 public:
  FileUpdateLock() = default;
  ~FileUpdateLock();
  FileUpdateLock(const FileUpdateLock&) = delete;
  FileUpdateLock& operator=(const FileUpdateLock&) = delete;
  // Takes the lock, waiting for another holder at most `patience` (none:
  // one try); 0, EWOULDBLOCK when the holder kept it, or the errno.
  int Acquire(std::string_view name, std::chrono::milliseconds patience);

 private:
  int fd_ = -1;
};

// A file of fixed-size records, opened around the work and closed by RAII.
class RecordFile {
 public:
  explicit RecordFile(std::size_t recordSize) : size_(recordSize) {}
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  int OpenRead(std::string_view name);
  // Opens an existing file for update, or creates it empty.
  int OpenUpdate(std::string_view name);
  // Number of whole records, and the bytes of a torn last record.
  std::int64_t RecordCount() const;
  std::int64_t TrailingBytes() const;
  int Read(std::int64_t index, void* record) const;
  // Reads `count` records from `first` on into `records` in as few calls as
  // the system allows; `done` tells how many arrived whole (fewer, with
  // EIO, when the file ends early).
  int ReadMany(std::int64_t first, std::int64_t count, void* records, std::int64_t& done) const;
  // Writes one record in place and flushes it to disk before returning.
  int WriteDurable(std::int64_t index, const void* record);
  int Close();
  const std::string& Name() const { return name_; }

 private:
  std::size_t size_;
  int fd_ = -1;
  std::string name_;
};

}  // namespace zelmor
