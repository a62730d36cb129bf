#pragma once
// A console whose keys arrive in bursts: within a burst keys are typed ahead
// (KeyPressed is true), and the next burst only arrives once the program
// waits for a key with nothing pending. This separates keys a flush should
// swallow from keys the user types afterwards, which a single queue cannot.
#include <cstdint>
#include <deque>
#include <vector>

#include "lib/console/clock.h"
#include "lib/console/console.h"
#include "lib/console/key_codes.h"
#include "lib/console/scripted_console.h"

namespace zelmor {

class BurstConsole final : public Console {
 public:
  using Burst = std::vector<KeyCode>;

  BurstConsole(Clock& clock, const std::vector<Burst>& bursts) : Console(clock) {
    for (const Burst& burst : bursts) {
      std::deque<std::uint8_t> bytes;
      for (KeyCode key : burst) {
        if (IsExtended(key)) {
          bytes.push_back(0);
          bytes.push_back(ScanOf(key));
        } else {
          bytes.push_back(static_cast<std::uint8_t>(key));
        }
      }
      bursts_.push_back(std::move(bytes));
    }
  }

  bool KeyPressed() override { return !bursts_.empty() && !bursts_.front().empty(); }

  std::uint8_t ReadKey() override {
    while (!bursts_.empty() && bursts_.front().empty()) bursts_.pop_front();
    if (bursts_.empty()) throw ScriptEnded();
    const std::uint8_t key = bursts_.front().front();
    bursts_.front().pop_front();
    return key;
  }

  void Delay(int) override {}

 private:
  std::deque<std::deque<std::uint8_t>> bursts_;
};

}  // namespace zelmor
