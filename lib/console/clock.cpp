#include "lib/console/clock.h"

#include <time.h>

namespace zelmor {
namespace {

constexpr std::int64_t kMicrosPerDay = 86'400'000'000;

// The offset holds any date of these two centuries: every date the time
// dialog's two-digit year can name (1951-2050) is among them.
bool ValidDate(int y, int m, int d) {
  if (y < 1900 || y > 2099 || m < 1 || m > 12 || d < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + ((m == 2 && leap) ? 1 : 0);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = static_cast<unsigned>((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

DateTime CivilFromMicros(std::int64_t us) {
  const std::int64_t days = FloorDiv(us, kMicrosPerDay);
  std::int64_t rest = us - days * kMicrosPerDay;
  DateTime t;
  std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
  t.hour = static_cast<int>(rest / 3'600'000'000);
  rest %= 3'600'000'000;
  t.minute = static_cast<int>(rest / 60'000'000);
  rest %= 60'000'000;
  t.second = static_cast<int>(rest / 1'000'000);
  t.hundredths = static_cast<int>((rest % 1'000'000) / 10'000);
  t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return t;
}

DateTime Clock::Now() const { return CivilFromMicros(NowMicros()); }

bool Clock::SetDate(int year, int month, int day) {
  if (!ValidDate(year, month, day)) return false;
  const std::int64_t now = NowMicros();
  const std::int64_t timeOfDay = now - FloorDiv(now, kMicrosPerDay) * kMicrosPerDay;
  const std::int64_t wanted = DaysFromCivil(year, month, day) * kMicrosPerDay + timeOfDay;
  offset_ += wanted - now;
  return true;
}

bool Clock::SetTime(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredths < 0 || hundredths > 99)
    return false;
  const std::int64_t now = NowMicros();
  const std::int64_t midnight = FloorDiv(now, kMicrosPerDay) * kMicrosPerDay;
  const std::int64_t wanted =
      midnight + ((hour * 60LL + minute) * 60 + second) * 1'000'000 + hundredths * 10'000LL;
  offset_ += wanted - now;
  return true;
}

std::uint32_t Clock::TicksSinceMidnight() const {
  const std::int64_t now = NowMicros();
  const std::int64_t sinceMidnight = now - FloorDiv(now, kMicrosPerDay) * kMicrosPerDay;
  // The BIOS tick is 65536 / 1193182 s.
  return static_cast<std::uint32_t>(sinceMidnight * 1193182 / 65536 / 1'000'000);
}

std::int64_t SystemClock::SystemMicros() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

std::int64_t SystemClock::MonotonicMicros() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

FixedClock FixedClock::At(int year, int month, int day, int hour, int minute, int second) {
  return FixedClock((DaysFromCivil(year, month, day) * 86400 + (hour * 60LL + minute) * 60 + second) *
                    1'000'000);
}

}  // namespace zelmor
