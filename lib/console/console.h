#pragma once
// The console a program talks to: the screen memory, the keyboard as PC key
// bytes, the clock and the beep. A program owns one Console; the terminal
// and scripted implementations differ only in where keys come from and
// where the screen goes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "lib/console/clock.h"
#include "lib/console/keying.h"
#include "lib/console/screen.h"

namespace zelmor {

class Console {
 public:
  explicit Console(Clock& clock) : clock_(clock) {
    screen_.SetBeep([this] { Beep(); });
  }
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Clock& clock() { return clock_; }

  // True when a key byte is waiting. Never blocks.
  virtual bool KeyPressed() = 0;
  // The next key byte: an ordinary key is its code, an extended key reads as
  // 0 and then its scan code. Draws the screen before it waits.
  virtual std::uint8_t ReadKey() = 0;
  // Shows the screen and waits until a key, a signal or a wake-up from
  // another thread (WakeKeyWait) arrives. False for a console that cannot
  // wait so: the caller reads the key instead.
  virtual bool WaitForInput() { return false; }
  // Shows the screen memory now (while a long job runs without reading keys).
  virtual void Present() {}
  // The terminal's size in columns and rows (80x25 where none is known).
  virtual void TerminalSize(int& cols, int& rows) {
    cols = kScreenCols;
    rows = kScreenRows;
  }
  virtual void Beep() {}
  // Waits about ms milliseconds with the screen shown (the BIOS wait).
  virtual void Delay(int ms) = 0;
  // A tone of hz for ms milliseconds, then silence: on the sound output
  // when the program has one, else the terminal's bell stands in for it.
  virtual void Sound(int hz, int ms) {
    if (tone_) {
      tone_->On(hz);
      Delay(ms);
      tone_->Off();
      return;
    }
    Beep();
    Delay(ms);
  }
  // The sound output for Sound (not owned; nullptr: the bell).
  void SetToneOutput(ToneOutput* tone) { tone_ = tone; }
  // BIOS shift-state byte; bit 6 is CapsLock.
  virtual std::uint8_t ShiftState() { return 0; }
  virtual void ClearCapsLock() {}

  // Work for the idle moments of the key wait: ReadKey runs it when it is
  // about to wait and no key has come. It must be quick when it has nothing
  // to do; an empty task is none.
  void SetIdleTask(std::function<void()> task) { idleTask_ = std::move(task); }

  // Line input with echo: Backspace erases, Enter ends, at most maxLen
  // characters are kept; extended keys are ignored.
  std::string ReadLine(int maxLen = 255);
  // The same, but Esc abandons the line: nothing is returned.
  std::optional<std::string> ReadLineOrEscape(int maxLen = 255);
  // A decimal number typed as a line; nothing when the text is not a number.
  std::optional<long> ReadNumber(int maxLen = 11);
  // Runs whenever a key read is Esc, in whatever prompt reads it (the
  // logger stops keying there); the key is still delivered.
  void SetEscapeAction(std::function<void()> action) { escapeAction_ = std::move(action); }
  // For a mode that gives Esc a meaning of its own: no action while it lasts.
  class EscapeActionPause {
   public:
    explicit EscapeActionPause(Console& c) : console_(c), saved_(std::exchange(c.escapeAction_, nullptr)) {}
    ~EscapeActionPause() { console_.escapeAction_ = std::move(saved_); }
    EscapeActionPause(const EscapeActionPause&) = delete;
    EscapeActionPause& operator=(const EscapeActionPause&) = delete;

   private:
    Console& console_;
    std::function<void()> saved_;
  };

 protected:
  // Every key byte an implementation's ReadKey returns passes through here.
  std::uint8_t Delivered(std::uint8_t key) {
    const bool scanCode = afterExtended_;
    afterExtended_ = key == 0 && !scanCode;
    if (key == kEscByte && !scanCode && escapeAction_) escapeAction_();
    return key;
  }

 protected:
  void RunIdleTask() {
    if (idleTask_) idleTask_();
  }

 private:
  std::function<void()> idleTask_;
  static constexpr std::uint8_t kEscByte = 27;
  std::optional<std::string> ReadLineUntil(int maxLen, bool escapeEnds);

  Screen screen_;
  Clock& clock_;
  ToneOutput* tone_ = nullptr;
  std::function<void()> escapeAction_;
  bool afterExtended_ = false;  // the next byte is the scan code of an extended key
};

}  // namespace zelmor
