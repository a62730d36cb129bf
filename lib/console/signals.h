#pragma once
// Signals of a full-screen program. The handlers only note the signal and
// write a byte to a self-pipe; the key-reading loop acts on it. SIGTSTP is
// the exception that must act at once: it releases the lines, restores the
// terminal, stops, and takes the terminal back on SIGCONT.
namespace zelmor {

struct PendingSignals {
  bool redraw = false;   // SIGWINCH or SIGCONT: size may have changed
  int terminate = 0;     // SIGTERM, SIGHUP or SIGINT, 0 when none
};

// Installs the handlers once; returns the read end of the self-pipe.
int InstallSignalHandlers();
// Empties the self-pipe and reports what arrived since the last call.
PendingSignals TakePendingSignals();
// Wakes a loop that waits on the pipe (from any thread).
void WakeKeyWait();

}  // namespace zelmor
