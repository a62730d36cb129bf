#pragma once
// A console for tests: keys come from a queue, the screen stays in memory.
// Reading past the queued keys throws ScriptEnded, so a screen under test
// that waits for more keys ends the test instead of hanging it.
#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "lib/console/console.h"
#include "lib/console/key_codes.h"

namespace zelmor {

struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("scripted console: no more keys") {}
};

class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(Clock& clock) : Console(clock) {}

  // Queues typed text, one byte per character.
  void Type(std::string_view text);
  // Queues key codes (an extended code becomes 0 and its scan code).
  void Press(KeyCode key);
  template <typename... K>
  void Press(KeyCode first, K... rest) {
    Press(first);
    (Press(rest), ...);
  }
  std::size_t PendingKeys() const { return keys_.size(); }

  bool KeyPressed() override { return !keys_.empty(); }
  std::uint8_t ReadKey() override;
  void Beep() override { ++beeps_; }
  // Waits are recorded, not slept.
  void Delay(int ms) override { delays_.push_back(ms); }
  const std::vector<int>& Delays() const { return delays_; }
  struct Tone {
    int hz, ms;
    bool operator==(const Tone&) const = default;
  };
  void Sound(int hz, int ms) override { tones_.push_back({hz, ms}); }
  const std::vector<Tone>& Tones() const { return tones_; }
  int Beeps() const { return beeps_; }
  std::uint8_t ShiftState() override { return shift_; }
  void ClearCapsLock() override { shift_ &= static_cast<std::uint8_t>(~0x40); }
  void SetShiftState(std::uint8_t state) { shift_ = state; }
  // A terminal of another size than 80x25.
  void TerminalSize(int& cols, int& rows) override {
    cols = cols_;
    rows = rows_;
  }
  void SetTerminalSize(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
  }

 private:
  std::deque<std::uint8_t> keys_;
  int beeps_ = 0;
  std::vector<int> delays_;
  std::vector<Tone> tones_;
  std::uint8_t shift_ = 0;
  int cols_ = kScreenCols, rows_ = kScreenRows;
};

}  // namespace zelmor
