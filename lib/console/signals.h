#pragma once
// Signals of a full-screen program. The handlers only note the signal and
// write a byte to a self-pipe; the key-reading loop acts on it. SIGTSTP is
// the exception that must act at once: it releases the lines, restores the
// terminal, stops, and takes the terminal back on SIGCONT.
//
// Every signal whose default action would end the process (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT, the timer, resource-limit and trap signals, SIGIO,
// SIGPWR, the real-time signals) asks for the same orderly ending instead,
// so the transmitter is released and the terminal restored first. SIGPIPE,
// SIGUSR1 and SIGUSR2 mean nothing to these programs and are ignored: a
// stray one must not end a contest.
#include <cstdint>
#include <vector>

namespace zelmor {

struct PendingSignals {
  bool redraw = false;   // SIGWINCH or SIGCONT: size may have changed
  int terminate = 0;     // a terminating signal, 0 when none
};

// How long the key-reading loop has to act on a termination request before
// the tick thread releases the transmitter itself.
constexpr std::int64_t kTerminationGraceMicros = 250'000;

// The signals that request the orderly ending, and those ignored.
std::vector<int> TerminatingSignals();
std::vector<int> IgnoredSignals();

// Installs the handlers once; returns the read end of the self-pipe.
int InstallSignalHandlers();
// Empties the self-pipe and reports what arrived since the last call.
PendingSignals TakePendingSignals();
// Wakes a loop that waits on the pipe (from any thread).
void WakeKeyWait();
// True once after the process went on from a stop (the keying lines are
// still latched idle); false while a termination is pending.
bool TakeContinuedAfterStop();
// The second line of defence, for the tick thread: once a termination has
// waited longer than the grace for the main thread, the keying lines are
// released (and stay latched). Cheap when no termination was asked for.
void ReleaseLinesIfTerminationStalls();

}  // namespace zelmor
