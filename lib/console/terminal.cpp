#include "lib/console/terminal.h"

#include <errno.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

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
  std::atomic<bool> active{false};
};
SavedTerminal g_saved;

void WriteRaw(int fd, const char* bytes, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, bytes, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += w;
    n -= static_cast<std::size_t>(w);
  }
}

}  // namespace

void RestoreTerminalNow() {
  if (!g_saved.active.exchange(false)) return;
  const int saved = errno;
  WriteRaw(g_saved.outFd, kLeaveSeq, sizeof kLeaveSeq - 1);
  if (g_saved.haveTermios) ::tcsetattr(g_saved.inFd, TCSANOW, &g_saved.cooked);
  errno = saved;
}

void ReenterTerminalNow() {
  if (g_saved.active.exchange(true)) return;
  const int saved = errno;
  if (g_saved.haveTermios) ::tcsetattr(g_saved.inFd, TCSANOW, &g_saved.raw);
  WriteRaw(g_saved.outFd, kEnterSeq, sizeof kEnterSeq - 1);
  errno = saved;
}

void Terminal::Enter() {
  if (entered_) return;
  g_saved.inFd = in_;
  g_saved.outFd = out_;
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
  entered_ = false;
}

bool Terminal::Size(int& cols, int& rows) const {
  winsize ws{};
  if (::ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

void Terminal::Write(std::string_view bytes) const { WriteRaw(out_, bytes.data(), bytes.size()); }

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
