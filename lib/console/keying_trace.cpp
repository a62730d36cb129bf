#include "lib/console/keying_trace.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace zelmor {
namespace {

std::int64_t MonotonicNanos() noexcept {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Appends the decimal digits of `value` at `out`; returns the new end.
char* PutNumber(char* out, std::uint64_t value) noexcept {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

char* PutText(char* out, std::string_view text) noexcept {
  for (char c : text) *out++ = c;
  return out;
}

class FileTrace final : public KeyingTrace {
 public:
  explicit FileTrace(int fd) : fd_(fd), start_(MonotonicNanos()) {}
  ~FileTrace() override { ::close(fd_); }

  void Key(bool down) override { Line("KEY", down ? 1 : 0); }
  void Ptt(bool on) override { Line("PTT", on ? 1 : 0); }
  void Tone(int hz) override { Line("TONE", hz > 0 ? static_cast<std::uint64_t>(hz) : 0); }
  void Speed(int wpm) override { Line("SPEED", wpm > 0 ? static_cast<std::uint64_t>(wpm) : 0); }
  void Text(char c) override {
    const char quoted[] = {'"', c, '"'};
    Line("TEXT", std::string_view(quoted, sizeof quoted));
  }
  void Abort() override { Line("ABORT", std::string_view()); }
  void Voice(const char* event, const char* name) override {
    // Both are short names of ours; bounded all the same, the line is on the stack.
    char text[40];
    char* end = PutText(text, std::string_view(event).substr(0, 12));
    *end++ = ' ';
    end = PutText(end, std::string_view(name).substr(0, 12));
    Line("VOICE", std::string_view(text, static_cast<std::size_t>(end - text)));
  }

 private:
  void Line(std::string_view what, std::uint64_t value) noexcept {
    char digits[24];
    Line(what, std::string_view(digits, static_cast<std::size_t>(PutNumber(digits, value) - digits)));
  }
  void Line(std::string_view what, std::string_view value) noexcept {
    const int saved = errno;
    char line[64];
    const std::int64_t elapsed = MonotonicNanos() - start_;
    char* end = PutNumber(line, static_cast<std::uint64_t>(elapsed > 0 ? elapsed : 0) / 1000);
    *end++ = ' ';
    end = PutText(end, what);
    if (!value.empty()) {
      *end++ = ' ';
      end = PutText(end, value);
    }
    *end++ = '\n';
    const char* p = line;
    std::size_t left = static_cast<std::size_t>(end - line);
    while (left > 0) {
      const ssize_t w = ::write(fd_, p, left);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      p += w;
      left -= static_cast<std::size_t>(w);
    }
    errno = saved;
  }

  int fd_;
  std::int64_t start_;
};

class SilentTrace final : public KeyingTrace {
 public:
  void Key(bool) override {}
  void Ptt(bool) override {}
  void Tone(int) override {}
};

}  // namespace

std::unique_ptr<KeyingTrace> OpenKeyingTraceFile(const std::string& path, int* err) {
  // Non-blocking: a FIFO nobody reads refuses at once instead of holding up
  // the start, and one whose reader falls behind loses lines, never a tick.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
  if (err) *err = fd < 0 ? errno : 0;
  if (fd < 0) return MakeSilentTrace();
  return std::make_unique<FileTrace>(fd);
}

std::unique_ptr<KeyingTrace> MakeSilentTrace() { return std::make_unique<SilentTrace>(); }

std::unique_ptr<KeyingTrace> OpenKeyingTrace() {
  std::string unreported;
  return OpenKeyingTrace(unreported);
}

std::unique_ptr<KeyingTrace> OpenKeyingTrace(std::string& problem) {
  const char* path = std::getenv("ZELMOR_TRACE");
  if (path == nullptr || *path == '\0') return MakeSilentTrace();
  int err = 0;
  auto trace = OpenKeyingTraceFile(path, &err);
  if (err != 0)
    problem = std::string("ZELMOR_TRACE: ") + path + " cannot be opened (" + std::strerror(err) + "); keying is not traced";
  return trace;
}

}  // namespace zelmor
