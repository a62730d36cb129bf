#pragma once
// A keyer outside the program that times the Morse itself: a WinKeyer,
// cwdaemon or the radio's own keyer, chosen with ZELMOR_KEYER in place of
// the key and PTT lines. The keyer's tick still runs the message model and
// its timing, and hands the external keyer each character at the tick on
// which the lines would have started keying it: macros, cut numbers,
// type-ahead and the speed markers reach it exactly where they would reach
// the lines, and a call corrected during the lead-in is sent corrected.
#include <functional>
#include <memory>
#include <string>

namespace zelmor {

class KeyingBackEnd {
 public:
  // Leaves the external keyer idle and lets it go (a WinKeyer's host close).
  virtual ~KeyingBackEnd() = default;
  // One character: "A".."Z", "0".."9", "?", "=", "/", or a blank for a word
  // space. Called from the tick with the keyer's lock held: never waits.
  virtual void Send(char c) = 0;
  // The speed of what is handed over next, in words per minute.
  virtual void Speed(int wpm) = 0;
  // Stops sending at once, drops what the external keyer still holds and
  // releases its PTT. Lock held: never waits.
  virtual void Abort() = 0;
  // The program was stopped and continued: the emergency release told the
  // keyer to stop (a WinKeyer also to leave host mode); take it up again.
  // Lock held: never waits.
  virtual void Resume() {}
  // Why the keyer keys nothing now (gone, flooding, stuck), or "": for the
  // notice line, from the main thread. Lock held: never waits.
  virtual std::string Problem() const { return ""; }
};

// The external keyer as opened: the back-end, or why there is none.
struct OpenedKeyer {
  std::unique_ptr<KeyingBackEnd> backEnd;
  std::string problem;
};

// The external keyer ZELMOR_KEYER names. An empty name means the lines.
struct ExternalKeyer {
  std::string name;     // the settings panel's port field: "WK", "CWD", "RIG"
  std::string setting;  // "ZELMOR_KEYER=...", the start of its notice
  std::string problem;  // why the setting itself is refused, or ""
  std::function<OpenedKeyer()> open;
};

}  // namespace zelmor
