#include "logger/core/clock_text.h"

#include <cstdio>

namespace zelmor {

std::string UtcTimeText(const Clock& clock) {
  const DateTime t = clock.Now();
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", t.hour, t.minute);
  return text;
}

std::string DateText(const Clock& clock) {
  const DateTime t = clock.Now();
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d%02d", t.day, t.month, t.year % 100);
  return text;
}

std::string GreetingText(const Clock& clock) {
  const DateTime t = clock.Now();
  const int minutes = t.hour * 60 + t.minute;
  if (minutes >= 1 && minutes <= 719) return "GM";
  if (minutes >= 720 && minutes <= 1139) return "GA";
  return "GE";
}

}  // namespace zelmor
