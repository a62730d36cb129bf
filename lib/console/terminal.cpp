#include "lib/console/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "lib/console/fatal.h"
#include "lib/console/key_codes.h"

namespace zelmor {
namespace {

constexpr char kEnterSeq[] =
    "\x1b[?1049h"   // alternate screen
    "\x1b[?7l"      // no autowrap: the last column never scrolls
    "\x1b[>4;1m"    // modified keys reported (Ctrl-Enter)
    "\x1b[?25l"     // cursor hidden until the first frame places it
    "\x1b[2J";
constexpr char kLeaveSeq[] =
    "\x1b[0m"
    "\x1b[>4m"      // modified keys back to the terminal's default
    "\x1b[0 q"      // default cursor shape
    "\x1b[?25h"
    "\x1b[?7h"
    "\x1b[?1049l";

// What the emergency undo needs, kept where a signal handler can reach it.
struct SavedTerminal {
  int inFd = -1, outFd = -1;
  termios cooked{};
  termios raw{};
  bool haveTermios = false;
  // Set when output had to be made non-blocking on the shared descriptor
  // itself: its flags as the shell left them, put back on every way out.
  int shellFlags = 0;
  bool ownsNonBlocking = false;
  std::atomic<bool> active{false};
};
SavedTerminal g_saved;

// How long entering and leaving wait for a terminal that is slow to read:
// long enough for a busy one, short enough that a stalled one cannot hold
// up the way out.
constexpr int kModeWriteMs = 200;

long long MonotonicMillis() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// Writes everything, waiting at most `withinMs` for a terminal that does
// not read. Async-signal-safe.
void WriteWithin(int fd, const char* bytes, std::size_t n, int withinMs) {
  const long long deadline = MonotonicMillis() + withinMs;
  while (n > 0) {
    const ssize_t w = ::write(fd, bytes, n);
    if (w >= 0) {
      bytes += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return;
    const long long left = deadline - MonotonicMillis();
    if (left <= 0) return;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(left));
  }
}

// Output never blocks. Where the terminal may not be opened again (the
// program runs as another user than the terminal's owner), the shared
// descriptor itself is made non-blocking while entered, and its flags are
// put back whenever the terminal is restored: at the end, at a stop, and
// from the emergency undo.

// A non-blocking descriptor of its own for the terminal on `fd`, or -1.
// Reopening needs permission on the terminal device, which a program run
// as another user than the terminal's owner (su, sudo -u) does not have.
int OpenNonBlockingWriter(int fd) {
  if (!::isatty(fd)) return -1;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// The shared descriptor's O_NONBLOCK while the terminal is entered, for
// when no descriptor of our own could be opened. Async-signal-safe.
void SetSharedNonBlocking(bool on) {
  if (!g_saved.ownsNonBlocking) return;
  ::fcntl(g_saved.outFd, F_SETFL, on ? (g_saved.shellFlags | O_NONBLOCK) : g_saved.shellFlags);
}

}  // namespace

void RestoreTerminalNow() {
  if (!g_saved.active.exchange(false)) return;
  const int saved = errno;
  WriteWithin(g_saved.outFd, kLeaveSeq, sizeof kLeaveSeq - 1, kModeWriteMs);
  if (g_saved.haveTermios) ::tcsetattr(g_saved.inFd, TCSANOW, &g_saved.cooked);
  SetSharedNonBlocking(false);  // the shell gets its descriptor back as it was
  errno = saved;
}

void ReenterTerminalNow() {
  if (g_saved.active.exchange(true)) return;
  const int saved = errno;
  if (g_saved.haveTermios) ::tcsetattr(g_saved.inFd, TCSANOW, &g_saved.raw);
  SetSharedNonBlocking(true);
  WriteWithin(g_saved.outFd, kEnterSeq, sizeof kEnterSeq - 1, kModeWriteMs);
  errno = saved;
}

void Terminal::Enter() {
  if (entered_) return;
  // Without a descriptor of its own (one we may not open again) the
  // terminal's own descriptor is non-blocking while the terminal is
  // entered. Output that is no terminal blocks as it always did.
  const int writer = OpenNonBlockingWriter(out_);
  writeFd_ = writer >= 0 ? writer : out_;
  g_saved.inFd = in_;
  g_saved.outFd = writeFd_;
  g_saved.ownsNonBlocking = false;
  if (writer < 0 && ::isatty(out_)) {
    const int flags = ::fcntl(out_, F_GETFL);
    g_saved.shellFlags = flags;
    g_saved.ownsNonBlocking = flags >= 0 && (flags & O_NONBLOCK) == 0;
  }
  g_saved.haveTermios = ::tcgetattr(in_, &g_saved.cooked) == 0;
  if (g_saved.haveTermios) {
    g_saved.raw = g_saved.cooked;
    ::cfmakeraw(&g_saved.raw);
    g_saved.raw.c_cc[VMIN] = 1;
    g_saved.raw.c_cc[VTIME] = 0;
  }
  AddEmergencyHook(EmergencyStage::kTerminal, &RestoreTerminalNow);
  ReenterTerminalNow();
  entered_ = true;
}

void Terminal::Leave() {
  if (!entered_) return;
  RestoreTerminalNow();
  RemoveEmergencyHook(EmergencyStage::kTerminal, &RestoreTerminalNow);
  g_saved.outFd = out_;
  g_saved.ownsNonBlocking = false;
  if (writeFd_ != out_) ::close(writeFd_);
  writeFd_ = out_;
  entered_ = false;
}

bool Terminal::Size(int& cols, int& rows) const {
  winsize ws{};
  if (::ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

std::size_t Terminal::WriteSome(std::string_view bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(writeFd_, bytes.data() + done, bytes.size() - done);
    if (w >= 0) {
      done += static_cast<std::size_t>(w);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return done;
    return bytes.size();  // hung up: the key-reading side finds out and ends the run
  }
  return done;
}

std::optional<unsigned> Terminal::LinuxConsoleModifiers() const {
  char request = 6;  // TIOCLINUX subcode 6: the shift state
  if (::ioctl(in_, TIOCLINUX, &request) != 0) return std::nullopt;
  const unsigned state = static_cast<unsigned char>(request);
  unsigned mods = 0;
  if (state & 0x01) mods |= kShift;
  if (state & 0x04) mods |= kCtrl;
  if (state & 0x08) mods |= kAlt;
  return mods;
}

}  // namespace zelmor
