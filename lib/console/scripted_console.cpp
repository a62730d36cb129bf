#include "lib/console/scripted_console.h"

namespace zelmor {

void ScriptedConsole::Type(std::string_view text) {
  for (char c : text) keys_.push_back(static_cast<std::uint8_t>(c));
}

void ScriptedConsole::Press(KeyCode key) {
  if (IsExtended(key)) {
    keys_.push_back(0);
    keys_.push_back(ScanOf(key));
  } else {
    keys_.push_back(static_cast<std::uint8_t>(key));
  }
}

std::uint8_t ScriptedConsole::ReadKey() {
  if (keys_.empty()) {
    RunIdleTask();  // the script's end is the operator's pause
    throw ScriptEnded();
  }
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return Delivered(key);
}

}  // namespace zelmor
