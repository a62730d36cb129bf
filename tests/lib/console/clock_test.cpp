/*
 * Tests the civil-date arithmetic and a FixedClock whose set time and date move only an offset
 * over the system time, with checks on refused values and BIOS ticks.
 */
#include "lib/console/clock.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

TEST(Clock, CivilDatesRoundTrip) {
  struct Case {
    int y, m, d, dow;
  } cases[] = {{1970, 1, 1, 4}, {2000, 2, 29, 2}, {2026, 12, 16, 3}, {2099, 12, 31, 4}, {1980, 1, 1, 2}};
  for (const Case& c : cases) {
    // 3'723'450'000 microseconds is 1 h 2 min 3.45 s after midnight, so each case also checks the
    // time-of-day split; dayOfWeek counts Sunday as 0, so 1970-01-01, a Thursday, is 4.
    const DateTime t = CivilFromMicros(DaysFromCivil(c.y, c.m, c.d) * 86'400'000'000 + 3'723'450'000);
    EXPECT_EQ(t.year, c.y);
    EXPECT_EQ(t.month, c.m);
    EXPECT_EQ(t.day, c.d);
    EXPECT_EQ(t.dayOfWeek, c.dow);
    EXPECT_EQ(t.hour, 1);
    EXPECT_EQ(t.minute, 2);
    EXPECT_EQ(t.second, 3);
    EXPECT_EQ(t.hundredths, 45);
  }
}

TEST(Clock, SettingTimeAndDateMovesOnlyTheOffset) {
  FixedClock clock = FixedClock::At(2026, 12, 16, 14, 5, 30);
  const auto system = clock.SystemMicros();
  ASSERT_TRUE(clock.SetTime(23, 59, 58));
  EXPECT_EQ(clock.SystemMicros(), system);  // the machine's clock is untouched
  DateTime t = clock.Now();
  EXPECT_EQ((std::tuple{t.day, t.hour, t.minute, t.second}), (std::tuple{16, 23, 59, 58}));
  // From 23:59:58, three seconds cross midnight, so the day also moves to the 17th.
  clock.Advance(3'000'000);  // the set time runs on across midnight
  t = clock.Now();
  EXPECT_EQ((std::tuple{t.month, t.day, t.hour, t.minute, t.second}), (std::tuple{12, 17, 0, 0, 1}));
  ASSERT_TRUE(clock.SetDate(2027, 2, 28));
  t = clock.Now();
  // SetDate keeps the time of day, so the 00:00:01 from before stays.
  EXPECT_EQ((std::tuple{t.year, t.month, t.day, t.hour, t.second}), (std::tuple{2027, 2, 28, 0, 1}));
}

TEST(Clock, ImpossibleValuesAreRefused) {
  FixedClock clock = FixedClock::At(2026, 12, 16, 14, 5, 30);
  EXPECT_FALSE(clock.SetTime(24, 0, 0));
  EXPECT_FALSE(clock.SetTime(12, 60, 0));
  // 2026 is not a leap year, while 2028 is, hence the later true.
  EXPECT_FALSE(clock.SetDate(2026, 2, 29));
  EXPECT_FALSE(clock.SetDate(2026, 13, 1));
  EXPECT_TRUE(clock.SetDate(2028, 2, 29));
  // The accepted SetDate kept the hour, and the refused calls did not move it either.
  EXPECT_EQ(clock.Now().hour, 14);
}

TEST(Clock, BiosTicksCountFromMidnight) {
  FixedClock clock = FixedClock::At(2026, 12, 16, 0, 0, 0);
  EXPECT_EQ(clock.TicksSinceMidnight(), 0u);
  clock.Advance(3600LL * 1'000'000);
  // The product 4'295'455'200 divided by 65536 is 65543.4, truncated to 65543.
  EXPECT_EQ(clock.TicksSinceMidnight(), 65543u);  // 3600 * 1193182 / 65536
}

}  // namespace
}  // namespace zelmor
