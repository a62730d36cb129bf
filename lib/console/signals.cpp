#include "lib/console/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "lib/console/fatal.h"
#include "lib/console/keying.h"
#include "lib/console/terminal.h"

namespace zelmor {
namespace {

int g_pipe[2] = {-1, -1};
std::atomic<int> g_terminate{0};
std::atomic<bool> g_redraw{false};

void Poke() {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

void OnSignal(int sig) {
  if (sig == SIGWINCH || sig == SIGCONT)
    g_redraw = true;
  else
    g_terminate = sig;
  Poke();
}

void OnSuspend(int) {
  const int saved = errno;
  RunEmergencyStage(EmergencyStage::kKeyingLines);
  RestoreTerminalNow();
  // Stop for real: the default action, with SIGTSTP unblocked (the kernel
  // blocks it while this handler runs, and a stop left pending until the
  // handler returns would find the handler back in place and loop for ever).
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigset_t before;
  pthread_sigmask(SIG_UNBLOCK, &tstp, &before);
  raise(SIGTSTP);
  // Continued: block it again while the handler goes back in place, take the
  // terminal back and have everything redrawn.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  sa.sa_handler = OnSuspend;
  sigaction(SIGTSTP, &sa, nullptr);
  ReenterTerminalNow();
  ResumeKeyingLines();  // the lines were latched idle for the stop
  g_redraw = true;
  Poke();
  errno = saved;
}

}  // namespace

int InstallSignalHandlers() {
  if (g_pipe[0] >= 0) return g_pipe[0];
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnSignal;
  for (int sig : {SIGWINCH, SIGCONT, SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &sa, nullptr);
  sa.sa_handler = OnSuspend;
  sigaction(SIGTSTP, &sa, nullptr);
  sa.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &sa, nullptr);  // a closed terminal shows as EIO/EPIPE on write
  InstallCrashHandlers();
  return g_pipe[0];
}

PendingSignals TakePendingSignals() {
  char buf[64];
  while (g_pipe[0] >= 0 && ::read(g_pipe[0], buf, sizeof buf) > 0) {
  }
  PendingSignals p;
  p.redraw = g_redraw.exchange(false);
  p.terminate = g_terminate.exchange(0);
  return p;
}

void WakeKeyWait() {
  if (g_pipe[1] >= 0) Poke();
}

}  // namespace zelmor
