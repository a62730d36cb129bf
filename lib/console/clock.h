#pragma once
// Time of day and date in UTC, with the program's own offset: setting the
// time or date moves the offset, never the system clock. Intervals use the
// monotonic clock, which the offset never touches.
#include <atomic>
#include <cstdint>
#include <ctime>

namespace zelmor {

struct DateTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int dayOfWeek = 6;  // 0 = Sunday, as DOS reports it
};

class Clock {
 public:
  Clock() = default;
  Clock(const Clock& other) : offset_(other.offset_.load()) {}
  Clock& operator=(const Clock& other) {
    offset_.store(other.offset_.load());
    return *this;
  }
  virtual ~Clock() = default;
  // UTC wall time in microseconds since the epoch, before the offset.
  virtual std::int64_t SystemMicros() const = 0;
  // Monotonic microseconds, for intervals and the keyer.
  virtual std::int64_t MonotonicMicros() const = 0;

  DateTime Now() const;
  // Both keep the other half of the date and time; invalid values are refused.
  bool SetDate(int year, int month, int day);
  bool SetTime(int hour, int minute, int second, int hundredths = 0);
  // BIOS ticks since midnight (18.2065 per second).
  std::uint32_t TicksSinceMidnight() const;
  std::int64_t OffsetMicros() const { return offset_.load(); }

 private:
  std::int64_t NowMicros() const { return SystemMicros() + offset_.load(); }
  // Atomic: the keyer's tick reads the clock while a dialog may set it.
  std::atomic<std::int64_t> offset_{0};
};

// The machine's clocks.
class SystemClock final : public Clock {
 public:
  std::int64_t SystemMicros() const override;
  std::int64_t MonotonicMicros() const override;
};

// A clock that stands still until a test moves it.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(std::int64_t epochMicros = 0) : now_(epochMicros) {}
  static FixedClock At(int year, int month, int day, int hour, int minute, int second);
  std::int64_t SystemMicros() const override { return now_; }
  std::int64_t MonotonicMicros() const override { return mono_; }
  void Advance(std::int64_t micros) {
    now_ += micros;
    mono_ += micros;
  }

 private:
  std::int64_t now_;
  std::int64_t mono_ = 0;
};

// Days since 1970-01-01 for a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day);
DateTime CivilFromMicros(std::int64_t epochMicros);

}  // namespace zelmor
