#include "lib/console/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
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
// When the first termination request arrived (monotonic microseconds), 0
// for none; and whether the tick thread has released the lines for it.
std::atomic<std::int64_t> g_terminateSince{0};
std::atomic<bool> g_stallReleased{false};
// Set when the process went on after a stop; the keyer takes it.
std::atomic<bool> g_continued{false};

std::int64_t MonotonicMicros() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

void Poke() {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

void OnSignal(int sig) {
  if (sig == SIGCONT) {
    // Back from a stop this process could not see coming (SIGSTOP): the
    // message it cut must not go on from the middle of an element.
    RunEmergencyStage(EmergencyStage::kKeyingLines);
    g_continued = true;
  }
  if (sig == SIGWINCH || sig == SIGCONT)
    g_redraw = true;
  else {
    g_terminate = sig;
    std::int64_t none = 0;
    g_terminateSince.compare_exchange_strong(none, MonotonicMicros());
  }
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
  // The lines stay latched idle: the keyer drops the message the stop cut
  // and only then lets them move, so nothing keys half an element without
  // its PTT lead-in.
  g_continued = true;
  g_redraw = true;
  Poke();
  errno = saved;
}

}  // namespace

std::vector<int> TerminatingSignals() {
  std::vector<int> sigs = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                           SIGXFSZ, SIGTRAP,   SIGSYS,  SIGIO,   SIGPWR,  SIGSTKFLT};
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigs.push_back(sig);
  return sigs;
}

// SIGPIPE: a closed terminal shows as EIO/EPIPE on write.
std::vector<int> IgnoredSignals() { return {SIGPIPE, SIGUSR1, SIGUSR2}; }

int InstallSignalHandlers() {
  if (g_pipe[0] >= 0) return g_pipe[0];
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnSignal;
  for (int sig : {SIGWINCH, SIGCONT}) sigaction(sig, &sa, nullptr);
  for (int sig : TerminatingSignals()) sigaction(sig, &sa, nullptr);
  sa.sa_handler = OnSuspend;
  sigaction(SIGTSTP, &sa, nullptr);
  sa.sa_handler = SIG_IGN;
  for (int sig : IgnoredSignals()) sigaction(sig, &sa, nullptr);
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

bool TakeContinuedAfterStop() {
  if (!g_continued.exchange(false)) return false;
  // A termination keeps its latch: the lines stay idle on the way out.
  return g_terminateSince.load() == 0;
}

void ReleaseLinesIfTerminationStalls() {
  const std::int64_t since = g_terminateSince.load(std::memory_order_relaxed);
  if (since == 0 || g_stallReleased.load(std::memory_order_relaxed)) return;
  if (MonotonicMicros() - since < kTerminationGraceMicros) return;
  g_stallReleased.store(true);
  RunEmergencyStage(EmergencyStage::kKeyingLines);
}

}  // namespace zelmor
