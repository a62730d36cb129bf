#pragma once
// The keying trace (ZELMOR_TRACE) as the end-to-end tests read it back.
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tmux_session.h"

namespace zelmor::testing {

struct TraceEvent {
  long long micros;
  std::string line;  // "KEY", "PTT" or "TONE"
  int value;
};

inline std::vector<TraceEvent> ReadTrace(const std::string& path) {
  std::vector<TraceEvent> events;
  std::istringstream in(ReadFile(path));
  TraceEvent e;
  while (in >> e.micros >> e.line >> e.value) events.push_back(e);
  return events;
}

// The last value of a line in the trace, -1 when it never changed.
inline int LastTraced(const std::vector<TraceEvent>& events, const std::string& line) {
  int value = -1;
  for (const TraceEvent& e : events)
    if (e.line == line) value = e.value;
  return value;
}

}  // namespace zelmor::testing
