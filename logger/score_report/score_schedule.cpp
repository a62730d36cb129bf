#include "logger/score_report/score_schedule.h"

namespace zelmor {

std::optional<std::int64_t> NextPostAt(const ScoreSchedule& schedule, std::uint64_t serial, std::int64_t now) {
  if (serial == 0) return std::nullopt;
  if (!schedule.tried) return now;
  if (serial == schedule.acceptedSerial) return std::nullopt;
  return schedule.lastTryMicros + schedule.intervalMicros;
}

void NotePost(ScoreSchedule& schedule, std::uint64_t serial, std::int64_t now, bool accepted) {
  schedule.tried = true;
  schedule.lastTryMicros = now;
  if (accepted) schedule.acceptedSerial = serial;
}

}  // namespace zelmor
