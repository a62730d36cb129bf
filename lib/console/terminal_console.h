#pragma once
// The console on a real terminal: keys decoded from the terminal's bytes,
// the screen memory drawn by the renderer whenever the program waits.
#include <deque>
#include <string>
#include <functional>

#include "lib/console/console.h"
#include "lib/console/key_decoder.h"
#include "lib/console/renderer.h"
#include "lib/console/terminal.h"

namespace zelmor {

// How long a lone ESC waits for the rest of a sequence before it is Esc.
// Esc is the key that lets the transmitter go, so the wait is short: a
// terminal writes a key's sequence at once, and 10 ms is what tmux waits
// too. The rest of a sequence split across two reads still arrives in it.
constexpr int kEscSettleMs = 10;
// KeyPressed draws the screen at most this often: a job that polls the
// keyboard once per step would otherwise spend its time drawing.
constexpr int kKeyPollFrameMs = 20;

class TerminalConsole final : public Console {
 public:
  // Takes over the terminal on the descriptors (raw mode, alternate screen)
  // until destroyed; installs the signal handlers.
  TerminalConsole(Clock& clock, int inFd = 0, int outFd = 1);
  ~TerminalConsole() override;

  // Draws the screen (at most every kKeyPollFrameMs) and looks for a key.
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  bool WaitForInput() override;
  void Present() override;
  void TerminalSize(int& cols, int& rows) override;
  void Beep() override;
  void Delay(int ms) override;
  std::uint8_t ShiftState() override;
  // CapsLock as the terminal's extended key reports last gave it, if ever.
  std::optional<bool> CapsLockReported() const { return decoder_.CapsLock(); }

  // What SIGTERM, SIGHUP, SIGINT or a closed terminal does, run from the
  // key-reading loop. The default runs the emergency hooks and then lets the
  // signal end the program.
  void SetTerminationHandler(std::function<void(int)> handler) { onTerminate_ = std::move(handler); }
  // Draw everything anew at the next frame.
  void Invalidate() { renderer_.Invalidate(); }
  Terminal& terminal() { return terminal_; }

 private:
  // Reads what the terminal sent within timeoutMs (-1: wait) and turns it
  // into key bytes; acts on pending signals.
  void Pump(int timeoutMs);
  void Queue(const KeyDecoder::Key& key);
  // Writes what the terminal takes of the frame not yet written.
  void Flush();

  Terminal terminal_;
  KeyDecoder decoder_;
  Renderer renderer_;
  std::deque<std::uint8_t> keys_;
  // The rest of a frame the terminal did not take. While it waits no new
  // frame is made: the next one, made once this is out, carries every
  // change since, so a terminal that stops reading costs one frame of memory.
  std::string unwritten_;
  int signalFd_ = -1;
  // Terminal timings run on the machine's monotonic clock, not the
  // program's Clock: that one may be a test double that never moves.
  std::int64_t pendingSince_ = 0;
  std::int64_t lastPresent_ = 0;
  bool presented_ = false;
  bool bell_ = false;
  std::function<void(int)> onTerminate_;
};

}  // namespace zelmor
