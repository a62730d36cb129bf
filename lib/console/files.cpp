#include "lib/console/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

namespace zelmor {
namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

bool IsRegular(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void SyncCurrentDirectory() {
  int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::optional<std::string> FindExisting(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::string exact(name);
  struct stat st {};
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  if (name.find('/') != std::string_view::npos) return std::nullopt;
  std::unique_ptr<DIR, DirCloser> dir(::opendir("."));
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(dir.get())) {
    if (SameNoCase(e->d_name, name) && (!found || std::string(e->d_name) < *found)) found = e->d_name;
  }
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
  return first && second && ::stat(first->c_str(), &sa) == 0 && ::stat(second->c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string ResolveName(std::string_view name) {
  auto found = FindExisting(name);
  return found ? *found : std::string(name);
}

bool WildcardMatch(std::string_view p, std::string_view s) {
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
  std::unique_ptr<DIR, DirCloser> dir(::opendir("."));
  if (!dir) return names;
  while (dirent* e = ::readdir(dir.get())) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (WildcardMatch(pattern, name) && IsRegular(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::int64_t FreeBytes() {
  struct statvfs st {};
  if (::statvfs(".", &st) != 0) return -1;
  return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

int DeleteFile(std::string_view name) {
  auto found = FindExisting(name);
  if (!found) return ENOENT;
  return ::unlink(found->c_str()) == 0 ? 0 : errno;
}

int RenameFile(std::string_view from, std::string_view to) {
  auto source = FindExisting(from);
  if (!source) return ENOENT;
  const std::string target = ResolveName(to);
  if (::rename(source->c_str(), target.c_str()) != 0) return errno;
  SyncCurrentDirectory();
  return 0;
}

int KeepCopyDurable(std::string_view from, std::string_view to) {
  const std::string source = ResolveName(from), target(to);
  if (::link(source.c_str(), target.c_str()) == 0) {
    // The link shares the file's data; the new name itself needs the
    // directory on disk.
    SyncCurrentDirectory();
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
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return err;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return 0;
}

int ReadTextLines(std::string_view name, std::vector<std::string>& lines) {
  lines.clear();
  std::string bytes;
  if (int err = ReadFileBytes(name, bytes)) return err;
  if (auto eof = bytes.find('\x1a'); eof != std::string::npos) bytes.resize(eof);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    std::size_t stop = end;
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    lines.emplace_back(bytes, start, stop - start);
    start = next;
  }
  return 0;
}

int WriteFileAtomic(std::string_view name, std::string_view bytes) {
  const std::string target = ResolveName(name);
  std::string temp = "." + target + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return errno;
  int err = WriteAll(fd, bytes);
  if (!err && ::fdatasync(fd) != 0) err = errno;
  // Keep the permissions of the file we replace, or the usual ones for a new file.
  struct stat st {};
  mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  if (!err && ::fchmod(fd, mode) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    return err;
  }
  SyncCurrentDirectory();
  return 0;
}

int AppendFileDurable(std::string_view name, std::string_view bytes) {
  const std::string target = ResolveName(name);
  int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int err = WriteAll(fd, bytes);
  if (!err && ::fdatasync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  return err;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

RecordFile::~RecordFile() { Close(); }

int RecordFile::OpenRead(std::string_view name) {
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
  return st.st_size / static_cast<std::int64_t>(size_);
}

std::int64_t RecordFile::TrailingBytes() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return st.st_size % static_cast<std::int64_t>(size_);
}

int RecordFile::Read(std::int64_t index, void* record) const {
  if (fd_ < 0) return EBADF;
  ssize_t n = ::pread(fd_, record, size_, static_cast<off_t>(index * static_cast<std::int64_t>(size_)));
  if (n < 0) return errno;
  return static_cast<std::size_t>(n) == size_ ? 0 : EIO;
}

int RecordFile::WriteDurable(std::int64_t index, const void* record) {
  if (fd_ < 0) return EBADF;
  const off_t at = static_cast<off_t>(index * static_cast<std::int64_t>(size_));
  const char* p = static_cast<const char*>(record);
  std::size_t done = 0;
  while (done < size_) {
    ssize_t n = ::pwrite(fd_, p + done, size_ - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return ::fdatasync(fd_) == 0 ? 0 : errno;
}

int RecordFile::Close() {
  if (fd_ < 0) return 0;
  int err = ::close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  return err;
}

}  // namespace zelmor
