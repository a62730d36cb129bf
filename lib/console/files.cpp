/*
 * Case-blind file access in the DOS manner on POSIX calls. FindExisting maps a requested name to
 * an existing directory entry, and ResolveName falls back to the name as given; reads, writes, the
 * lock and record files open through it. Writes that must survive a crash go through a temporary
 * beside the target, fdatasync, rename and an fsync of the directory, and RemoveAtomicTemporaries
 * clears what interrupted writes left. FileUpdateLock serialises such replacements with flock, and
 * RecordFile does positioned reads and flushed writes of fixed-size records. Errors come back as
 * errno values, 0 on success.
 */
#include "lib/console/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <thread>

namespace zelmor {
namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast to unsigned char keeps toupper's argument non-negative for bytes above 127.
           // "Log.TXT" and "LOG.txt" compare equal; names of different length never do.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

bool IsRegular(const std::string& name) {
  struct stat st {};
  // stat follows symlinks, so a link to a regular file counts as regular.
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // Short writes are continued from where they stopped, and EINTR retries; any other failure
    // returns its errno.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// "dir/" of "dir/NAME", "" of a bare name.
std::string DirectoryPart(std::string_view path) {
  // "a/b/NAME" gives "a/b/", keeping the slash so a name can be appended directly.
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string_view BasePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // "a/b/NAME" gives "NAME"; a path ending in a slash gives "".
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The directory entry naming a file changes only when the directory is on
// disk too.
void SyncDirectoryOf(std::string_view path) {
  const std::string dirName = DirectoryPart(path);
  // A bare name syncs ".". A directory that cannot be opened, and an fsync failure, are passed
  // over silently.
  int dir = ::open(dirName.empty() ? "." : dirName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// mkstemp needs a template ending in six X's, which it replaces with unique characters.
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::optional<std::string> FindExisting(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::string exact(name);
  struct stat st {};
  // lstat does not follow links, so an exact name wins even when it is a dangling symlink.
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  const std::string dirName = DirectoryPart(name);
  const std::string_view base = BasePart(name);
  if (base.empty()) return std::nullopt;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(dirName.empty() ? "." : dirName.c_str()));
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(dir.get())) {
    // Of several entries differing only in case, the smallest in byte order wins. With "log.txt"
    // and "LOG.TXT" both present, "LOG.TXT" is chosen.
    if (SameNoCase(e->d_name, base) && (!found || std::string(e->d_name) < *found)) found = e->d_name;
  }
  // The directory part is put back as the caller spelled it; only the last component is matched
  // case-blind.
  if (found) *found = dirName + *found;
  return found;
}

bool FileExists(std::string_view name) {
  auto found = FindExisting(name);
  return found && IsRegular(*found);
}

bool IsDirectory(std::string_view name) {
  auto found = FindExisting(name);
  struct stat st {};
  return found && ::stat(found->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameFile(std::string_view a, std::string_view b) {
  auto first = FindExisting(a), second = FindExisting(b);
  struct stat sa {}, sb {};
  // Device and inode numbers are compared, so two spellings, a hard link or a symlink to the same
  // file all match.
  return first && second && ::stat(first->c_str(), &sa) == 0 && ::stat(second->c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string ResolveName(std::string_view name) {
  auto found = FindExisting(name);
  return found ? *found : std::string(name);
}

bool WildcardMatch(std::string_view p, std::string_view s) {
  // Iterative matching with backtracking: star remembers the last '*' seen and mark the subject
  // position it had absorbed up to. Matching "*.TXT" against "a.txt", '.' fails against 'a', so
  // the star takes one more character and the rest then matches.
  std::size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  auto eq = [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  };
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || eq(p[pi], s[si]))) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::vector<std::string> FindFiles(std::string_view pattern) {
  std::vector<std::string> names;
  // Only the current directory is listed; a directory part in the pattern never matches a bare
  // entry name.
  std::unique_ptr<DIR, DirCloser> dir(::opendir("."));
  if (!dir) return names;
  while (dirent* e = ::readdir(dir.get())) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (WildcardMatch(pattern, name) && IsRegular(name)) names.push_back(name);
  }
  // Byte order, so names starting with capitals come before lower-case ones.
  std::sort(names.begin(), names.end());
  return names;
}

std::int64_t FreeBytes() {
  struct statvfs st {};
  if (::statvfs(".", &st) != 0) return -1;
  // f_bavail counts the blocks free to unprivileged users, in units of f_frsize.
  return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

int DeleteFile(std::string_view name) {
  auto found = FindExisting(name);
  // The entry removed is the case-blind match, not necessarily the spelling given.
  if (!found) return ENOENT;
  return ::unlink(found->c_str()) == 0 ? 0 : errno;
}

int RenameFile(std::string_view from, std::string_view to) {
  auto source = FindExisting(from);
  if (!source) return ENOENT;
  // Resolving the target makes an existing file of other case the one replaced, instead of a
  // second entry beside it.
  const std::string target = ResolveName(to);
  if (::rename(source->c_str(), target.c_str()) != 0) return errno;
  SyncDirectoryOf(target);
  return 0;
}

int KeepCopyDurable(std::string_view from, std::string_view to) {
  const std::string source = ResolveName(from), target(to);
  // The target is used as given. When the file system refuses the link (for example across
  // devices), the bytes are copied instead.
  if (::link(source.c_str(), target.c_str()) == 0) {
    // The link shares the file's data; the new name itself needs the
    // directory on disk.
    SyncDirectoryOf(target);
    return 0;
  }
  std::string bytes;
  if (int err = ReadFileBytes(source, bytes)) return err;
  return WriteFileAtomic(target, bytes);
}

int ReadFileBytes(std::string_view name, std::string& bytes) {
  bytes.clear();
  const std::string path = ResolveName(name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  // Opening a directory read-only succeeds; the fstat turns that into EISDIR before any read.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  // Room for the whole file at once: growing by doubling copies a big
  // file (an SCP file is half a megabyte) several times over.
  if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return err;
    }
    // A read of 0 bytes is the end of the file; a blocking read is used here, unlike
    // ReadRegularFile.
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return 0;
}

namespace {

// Opens the file without waiting (opening a FIFO for reading waits for a
// writer) and checks it is a regular file of at most `limit` bytes; the
// descriptor, or -1 with the reason in `err`.
int OpenRegularFile(std::string_view name, std::size_t limit, int& err, struct stat& st) {
  const std::string path = ResolveName(name);
  // O_NOCTTY keeps a terminal opened here from becoming the controlling terminal.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  err = fd < 0 ? errno : 0;
  if (err == 0 && ::fstat(fd, &st) != 0) err = errno;
  if (err == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
  if (err == 0 && !S_ISREG(st.st_mode)) err = EINVAL;
  // With limit 1000, a 1001-byte file fails with EFBIG before anything is read.
  if (err == 0 && static_cast<std::uint64_t>(st.st_size) > limit) err = EFBIG;
  // On any failure the descriptor is closed, so the caller gets -1 and owns nothing.
  if (err != 0 && fd >= 0) ::close(fd);
  return err == 0 ? fd : -1;
}

}  // namespace

int CheckRegularFile(std::string_view name, std::size_t limit) {
  int err = 0;
  struct stat st {};
  const int fd = OpenRegularFile(name, limit, err, st);
  // The file was only opened to check it, so the descriptor is closed at once.
  if (fd >= 0) ::close(fd);
  return err;
}

int ReadRegularFile(std::string_view name, std::size_t limit, std::string& bytes) {
  bytes.clear();
  int err = 0;
  struct stat st {};
  const int fd = OpenRegularFile(name, limit, err, st);
  if (fd < 0) return err;
  bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
  char buf[65536];
  while (err == 0) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    // The limit is checked again while reading, since the file may have grown after fstat.
    if (bytes.size() + static_cast<std::size_t>(n) > limit) err = EFBIG;
    else bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // On error the caller never sees partial contents.
  if (err != 0) bytes.clear();
  return err;
}


std::size_t TextEnd(std::string_view bytes) {
  // The end mark is the first Ctrl-Z after which nothing but more Ctrl-Z
  // and blank space follows; a stray one inside the text is an ordinary
  // character, or everything after it would be lost.
  const std::size_t tail = bytes.find_last_not_of(std::string_view("\x1a \t\r\n\f", 6));
  // For "AB", Ctrl-Z, "C", Ctrl-Z, CR LF, the last other byte is 'C' at 3, so the search starts at
  // 4 and the text is "AB", Ctrl-Z, "C". Bytes that are all Ctrl-Z and blanks search from 0.
  const std::size_t mark = bytes.find('\x1a', tail == std::string_view::npos ? 0 : tail + 1);
  return mark == std::string_view::npos ? bytes.size() : mark;
}

int ForEachTextLine(std::string_view name, const std::function<void(std::string_view line)>& take) {
  std::string bytes;
  if (int err = ReadFileBytes(name, bytes)) return err;
  const std::string_view text = std::string_view(bytes).substr(0, TextEnd(bytes));
  std::size_t start = 0;
  // Empty lines are kept, and a final line end adds no empty line, since the loop stops when start
  // reaches the end.
  while (start < text.size()) {
    // CR LF, LF alone and CR alone each end a line.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    take(text.substr(start, end - start));
    start = end + 1;
    // CR followed by LF is one end; LF then CR are two, so "A", LF, CR, "B" gives "A", "" and "B".
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return 0;
}

int ReadTextLines(std::string_view name, std::vector<std::string>& lines) {
  lines.clear();
  // lines is cleared first, so on a read error it stays empty.
  return ForEachTextLine(name, [&lines](std::string_view line) { lines.emplace_back(line); });
}

int WriteFileAtomic(std::string_view name, std::string_view bytes) {
  const std::string target = ResolveName(name);
  // The temporary sits in the target's directory, so the rename never crosses file systems.
  std::string temp = DirectoryPart(target) + "." + std::string(BasePart(target)) + std::string(kTemporarySuffix);
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return errno;
  int err = WriteAll(fd, bytes);
  // The data is on disk before the rename, so a crash after it cannot leave the new name on
  // unwritten data.
  if (!err && ::fdatasync(fd) != 0) err = errno;
  // Keep the permissions of the file we replace, or the usual ones for a new file.
  struct stat st {};
  // Permission bits plus setuid, setgid and sticky of the old file; mkstemp's own 0600 would
  // otherwise stay.
  mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  if (!err && ::fchmod(fd, mode) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  // A failed close counts as an error, since buffered write errors can surface there.
  if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    return err;
  }
  // Syncs the directory so the rename itself persists.
  SyncDirectoryOf(target);
  return 0;
}

int AppendFileDurable(std::string_view name, std::string_view bytes) {
  const std::string target = ResolveName(name);
  // O_APPEND puts each write at the current end, even when another process appends too.
  int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int err = WriteAll(fd, bytes);
  if (!err && ::fdatasync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  return err;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  // Each line, the last included, gets CR LF; an empty list gives "".
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

bool IsAtomicTemporaryOf(std::string_view name, std::string_view target) {
  const std::size_t tail = kTemporarySuffix.size();
  // For target "LOG.TXT", ".log.txt.a1B2c3" passes: length 1+7+7, a leading dot, the target
  // case-blind, a dot, then six letters or digits.
  if (target.empty() || name.size() != 1 + target.size() + tail || name.front() != '.') return false;
  if (!SameNoCase(name.substr(1, target.size()), target) || name[1 + target.size()] != '.') return false;
  const std::string_view letters = name.substr(name.size() - (tail - 1));
  return std::all_of(letters.begin(), letters.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

int RemoveAtomicTemporaries(const std::function<bool(std::string_view target)>& isTarget) {
  std::vector<std::string> doomed;
  {
    // Names are collected while the directory is open and unlinked only after it closes, so
    // readdir never runs over a changing directory.
    std::unique_ptr<DIR, DirCloser> dir(::opendir("."));
    if (!dir) return 0;
    while (dirent* e = ::readdir(dir.get())) {
      const std::string_view name = e->d_name;
      // The name must be longer than a dot plus the seven-character suffix, so the target is never
      // empty.
      if (name.size() <= 1 + kTemporarySuffix.size() || name.front() != '.') continue;
      // The dot and suffix are cut off, so the predicate sees the target spelled as on disk.
      const std::string_view target = name.substr(1, name.size() - 1 - kTemporarySuffix.size());
      if (IsAtomicTemporaryOf(name, target) && isTarget(target) && IsRegular(std::string(name)))
        doomed.emplace_back(name);
    }
  }
  int removed = 0;
  // Failed unlinks are not counted; a directory that cannot be opened gives 0.
  for (const std::string& name : doomed) removed += ::unlink(name.c_str()) == 0 ? 1 : 0;
  return removed;
}

FileUpdateLock::~FileUpdateLock() {
  // Closing the descriptor releases the flock.
  if (fd_ >= 0) ::close(fd_);
}

int FileUpdateLock::Acquire(std::string_view name, std::chrono::milliseconds patience) {
  const std::string path = ResolveName(name);
  // Never a blocking flock: a stopped or hung holder must not hold up the
  // caller (the logger's main thread) for longer than it can afford.
  constexpr auto kRetryEvery = std::chrono::milliseconds(20);
  // Zero patience puts the deadline at now, so a busy lock gives EWOULDBLOCK after one try. The
  // deadline is not reset when the loop reopens.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (fd_ >= 0) ::close(fd_);
    // Each pass reopens by name, so the lock lands on the file the name now points to; O_CREAT
    // makes an empty file when none exists.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return errno;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return errno;
      if (std::chrono::steady_clock::now() >= deadline) {
        ::close(fd_);
        fd_ = -1;
        return EWOULDBLOCK;
      }
      std::this_thread::sleep_for(kRetryEvery);
    }
    // The holder before us may have renamed a new file over the name: the
    // lock on the old one guards nothing then.
    struct stat held {}, named {};
    // Different device or inode means the name was replaced while waiting; the loop closes this
    // descriptor and locks the newer file.
    if (::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return 0;
  }
}

RecordFile::~RecordFile() { Close(); }

int RecordFile::OpenRead(std::string_view name) {
  // Closing first keeps a reopen from leaking the previous descriptor.
  Close();
  name_ = ResolveName(name);
  fd_ = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ < 0 ? errno : 0;
}

int RecordFile::OpenUpdate(std::string_view name) {
  Close();
  name_ = ResolveName(name);
  fd_ = ::open(name_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  return fd_ < 0 ? errno : 0;
}

std::int64_t RecordFile::RecordCount() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  // With 100-byte records and a 1050-byte file, this gives 10 records and TrailingBytes gives 50.
  // A closed file counts 0.
  return st.st_size / static_cast<std::int64_t>(size_);
}

std::int64_t RecordFile::TrailingBytes() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return st.st_size % static_cast<std::int64_t>(size_);
}

int RecordFile::Read(std::int64_t index, void* record) const {
  std::int64_t done = 0;
  return ReadMany(index, 1, record, done);
}

int RecordFile::ReadMany(std::int64_t first, std::int64_t count, void* records, std::int64_t& done) const {
  done = 0;
  if (fd_ < 0) return EBADF;
  const std::size_t total = static_cast<std::size_t>(count) * size_;
  // pread at first times the record size leaves the file offset alone. An end of file before total
  // bytes gives EIO.
  const off_t at = static_cast<off_t>(first * static_cast<std::int64_t>(size_));
  char* p = static_cast<char*>(records);
  std::size_t got = 0;
  int err = 0;
  while (got < total) {
    const ssize_t n = ::pread(fd_, p + got, total - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  // Only whole records count: 250 bytes of 100-byte records gives done 2.
  done = static_cast<std::int64_t>(got / size_);
  return err;
}

int RecordFile::WriteDurable(std::int64_t index, const void* record) {
  if (fd_ < 0) return EBADF;
  const off_t at = static_cast<off_t>(index * static_cast<std::int64_t>(size_));
  const char* p = static_cast<const char*>(record);
  std::size_t done = 0;
  while (done < size_) {
    // Short writes continue at the right offset. A record past the end extends the file, and any
    // gap reads as zero bytes.
    ssize_t n = ::pwrite(fd_, p + done, size_ - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  // fdatasync flushes the record before the call returns.
  return ::fdatasync(fd_) == 0 ? 0 : errno;
}

int RecordFile::Close() {
  if (fd_ < 0) return 0;
  int err = ::close(fd_) == 0 ? 0 : errno;
  // The descriptor is dropped even when close fails, so it is never closed twice.
  fd_ = -1;
  return err;
}

}  // namespace zelmor
