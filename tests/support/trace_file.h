#pragma once
// The keying trace (ZELMOR_TRACE) as the end-to-end tests read it back.
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tmux_session.h"

namespace zelmor::testing {

struct TraceEvent {
  long long micros;
  std::string line;  // "KEY", "PTT", "TONE", "SPEED", "TEXT", "ABORT" or "VOICE"
  int value;         // 0 for TEXT, ABORT and VOICE
  std::string text;  // TEXT: the character handed over; VOICE: "<event> <name>"
};

inline std::vector<TraceEvent> ReadTrace(const std::string& path) {
  std::vector<TraceEvent> events;
  std::istringstream in(ReadFile(path));
  std::string row;
  while (std::getline(in, row)) {
    std::istringstream fields(row);
    TraceEvent e{0, "", 0, ""};
    if (!(fields >> e.micros >> e.line)) break;
    if (e.line == "TEXT") {
      const std::size_t open = row.find('"');
      if (open == std::string::npos || open + 1 >= row.size()) break;
      e.text = row.substr(open + 1, 1);
    } else if (e.line == "VOICE") {
      std::string event, name;
      fields >> event >> name;
      e.text = event + " " + name;
    } else if (e.line != "ABORT" && !(fields >> e.value)) {
      break;
    }
    events.push_back(e);
  }
  return events;
}

// The characters handed to an external keyer, in order.
inline std::string HandedText(const std::vector<TraceEvent>& events) {
  std::string text;
  for (const TraceEvent& e : events)
    if (e.line == "TEXT") text += e.text;
  return text;
}

// The last value of a line in the trace, -1 when it never changed.
inline int LastTraced(const std::vector<TraceEvent>& events, const std::string& line) {
  int value = -1;
  for (const TraceEvent& e : events)
    if (e.line == line) value = e.value;
  return value;
}

// The time of the first line `line` with text (VOICE) or value `what`
// after `from` microseconds; -1 when there is none.
inline long long FirstTraced(const std::vector<TraceEvent>& events, const std::string& line, const std::string& what,
                             long long from = 0) {
  for (const TraceEvent& e : events)
    if (e.micros >= from && e.line == line && (line == "VOICE" ? e.text == what : std::to_string(e.value) == what))
      return e.micros;
  return -1;
}

}  // namespace zelmor::testing
