#include "lib/console/terminal_console.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "lib/console/fatal.h"
#include "lib/console/signals.h"

namespace zelmor {
namespace {

std::int64_t MonotonicMicros() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

void DefaultTermination(int sig) {
  RunEmergencyHooks();
  signal(sig, SIG_DFL);
  raise(sig);
  _exit(128 + sig);
}

}  // namespace

TerminalConsole::TerminalConsole(Clock& clock, int inFd, int outFd)
    : Console(clock), terminal_(inFd, outFd), onTerminate_(DefaultTermination) {
  signalFd_ = InstallSignalHandlers();
  terminal_.Enter();
}

TerminalConsole::~TerminalConsole() { terminal_.Leave(); }

void TerminalConsole::Flush() {
  unwritten_.erase(0, terminal_.WriteSome(unwritten_));
}

void TerminalConsole::Present() {
  lastPresent_ = MonotonicMicros();
  presented_ = true;
  if (!unwritten_.empty()) {
    Flush();
    if (!unwritten_.empty()) return;  // still not reading: this frame merges into the next
  }
  Frame frame;
  {
    std::lock_guard lock(screen().Mutex());
    frame.memory = screen().Memory();
    frame.side = screen().Side();
  }
  frame.shape = screen().GetCursorShape();
  frame.cursorCol = screen().CursorCol();
  frame.cursorRow = screen().CursorRow();
  int cols = kScreenCols, rows = kScreenRows;
  terminal_.Size(cols, rows);
  std::string bytes = renderer_.Render(frame, cols, rows);
  if (bell_) {
    bytes += '\a';
    bell_ = false;
  }
  unwritten_ = std::move(bytes);
  Flush();
}

void TerminalConsole::TerminalSize(int& cols, int& rows) {
  cols = kScreenCols;
  rows = kScreenRows;
  terminal_.Size(cols, rows);
}

void TerminalConsole::Beep() { bell_ = true; }

void TerminalConsole::Delay(int ms) {
  Present();
  if (ms <= 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

std::uint8_t TerminalConsole::ShiftState() {
  auto caps = decoder_.CapsLock();
  return (caps && *caps) ? 0x40 : 0;
}

void TerminalConsole::Queue(const KeyDecoder::Key& key) {
  KeyCode code = key.code;
  if (key.fromPlainTable) {
    // The Linux console sends no modifiers with these keys; it tells them apart on request.
    if (auto mods = terminal_.LinuxConsoleModifiers()) code = WithConsoleModifiers(code, *mods);
  }
  if (IsExtended(code)) {
    keys_.push_back(0);
    keys_.push_back(ScanOf(code));
  } else {
    keys_.push_back(static_cast<std::uint8_t>(code));
  }
}

void TerminalConsole::Pump(int timeoutMs) {
  // A frame waiting for the terminal is written as soon as it reads again.
  const bool waitingOutput = !unwritten_.empty();
  pollfd fds[3] = {{terminal_.InFd(), POLLIN, 0}, {signalFd_, POLLIN, 0}, {terminal_.OutFd(), POLLOUT, 0}};
  if (signalFd_ < 0) fds[1].fd = -1;  // poll skips negative descriptors
  if (!waitingOutput) fds[2].fd = -1;
  const int ready = ::poll(fds, 3, timeoutMs);
  if (ready > 0 && (fds[2].revents & POLLOUT)) Flush();
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buf[4096];
    const ssize_t n = ::read(terminal_.InFd(), buf, sizeof buf);
    if (n > 0) {
      decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
      for (const auto& key : decoder_.Take()) Queue(key);
      if (decoder_.Waiting()) pendingSince_ = MonotonicMicros();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      onTerminate_(SIGHUP);  // the terminal is gone
      return;
    }
  }
  if (decoder_.Waiting() && MonotonicMicros() - pendingSince_ >= kEscSettleMs * 1000) {
    for (const auto& key : decoder_.Settle()) Queue(key);
  }
  const PendingSignals sig = TakePendingSignals();
  if (sig.redraw) renderer_.Invalidate();
  if (sig.terminate) onTerminate_(sig.terminate);
}

bool TerminalConsole::KeyPressed() {
  if (keys_.empty()) {
    if (!presented_ || MonotonicMicros() - lastPresent_ >= kKeyPollFrameMs * 1000) Present();
    Pump(0);
  }
  return !keys_.empty();
}

bool TerminalConsole::WaitForInput() {
  if (keys_.empty()) {
    // An idle moment as in ReadKey: a caller that follows other threads
    // while it waits (the radio, the shared log) must not hold back the
    // idle work (the files' and notes' saves) for as long as no key comes.
    Present();
    Pump(0);
    if (keys_.empty()) RunIdleTask();
  }
  if (keys_.empty()) {
    Present();
    Pump(decoder_.Waiting() ? kEscSettleMs : -1);
  }
  return true;
}

std::uint8_t TerminalConsole::ReadKey() {
  if (keys_.empty()) {
    // An idle moment: the screen is drawn and no key has come yet.
    Present();
    Pump(0);
    if (keys_.empty()) RunIdleTask();
  }
  while (keys_.empty()) {
    Present();
    Pump(decoder_.Waiting() ? kEscSettleMs : -1);
  }
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return Delivered(key);
}

}  // namespace zelmor
