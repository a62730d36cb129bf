#pragma once
// A terminal on a pair of file descriptors: raw mode, the alternate screen
// and their undoing. The undo is computed when the terminal is entered and
// is async-signal-safe, so it also runs from signal handlers and from the
// run-time error report; running it twice is harmless.
//
// Output never blocks: a terminal that stops reading (a stalled SSH
// session) must not stop the program. The entered terminal is written
// through a non-blocking descriptor of its own, opened anew so the shell's
// descriptor keeps its blocking mode whatever way the program ends.
#include <cstddef>
#include <optional>
#include <string_view>

namespace zelmor {

class Terminal {
 public:
  Terminal(int inFd, int outFd) : in_(inFd), out_(outFd) {}
  ~Terminal() { Leave(); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Raw mode (cfmakeraw), alternate screen, no autowrap, modified-key
  // reports. Registers the undo as an emergency hook.
  void Enter();
  void Leave();
  bool Entered() const { return entered_; }

  // The terminal's size; false when it cannot be read.
  bool Size(int& cols, int& rows) const;
  // Writes what the terminal takes now; returns how many bytes that was.
  // Bytes a hung-up terminal refuses count as written (they are dropped).
  std::size_t WriteSome(std::string_view bytes) const;
  int InFd() const { return in_; }
  // The descriptor output goes to (the non-blocking one while entered).
  int OutFd() const { return writeFd_; }

  // The Linux virtual console reports the modifier state on request (shift
  // 1, ctrl 4, alt 8 in its bits); nothing elsewhere.
  std::optional<unsigned> LinuxConsoleModifiers() const;

 private:
  int in_, out_;
  int writeFd_ = out_;
  bool entered_ = false;
};

// Undo and redo of the entered terminal, async-signal-safe.
void RestoreTerminalNow();
void ReenterTerminalNow();

}  // namespace zelmor
