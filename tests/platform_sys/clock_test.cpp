/*
 * Checks a clock that keeps two times: a local calendar, which can be given a start, and a run
 * time in whole seconds, which that start must not move. Advance pushes both forward, and real
 * time goes on passing underneath. The comparisons therefore turn calendar fields into a count of
 * seconds with SecondsOf and accept a result up to SLACK_SECONDS late, but not early. Most tests
 * make a Clock of their own, so a start set in one does not reach another.
 */
#include "platform/sys/clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sys::CalendarStart;
using sys::Clock;
using sys::SystemTime;

// Whole seconds since 1970 of a local calendar time, to compare times that may have ticked on
// while the test ran.
long long SecondsOf(const SystemTime& t) {
  // The local fields are counted as if they were UTC, so no time zone or daylight saving enters a
  // difference. For example, 1970-01-02 00:00:01 gives 1 * 86400 + 1 = 86401.
  const std::chrono::sys_days day{std::chrono::year{t.year} / t.month / t.day};
  return day.time_since_epoch().count() * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

// A start has no weekday or milliseconds; the zeros in their places do not affect the count.
long long SecondsOf(const CalendarStart& s) {
  return SecondsOf(SystemTime{s.year, s.month, s.day, s.hour, s.minute, s.second, 0, 0});
}

// A test that takes a whole second between two lines has other trouble; one second of slack keeps
// it from failing on a slow machine.
constexpr long long SLACK_SECONDS = 1;

// The second is not compared directly, because it may already have ticked from 3 to 4. Such a tick
// leaves the minute and all larger fields as they were.
TEST(Clock, StartsAtTheGivenLocalTime) {
  Clock clock;
  const CalendarStart start{2004, 7, 4, 9, 5, 3};
  ASSERT_TRUE(clock.SetLocalStart(start));
  const SystemTime now = clock.LocalTime();
  EXPECT_EQ(now.year, 2004);
  EXPECT_EQ(now.month, 7);
  EXPECT_EQ(now.day, 4);
  EXPECT_EQ(now.hour, 9);
  EXPECT_EQ(now.minute, 5);
  EXPECT_LE(SecondsOf(now) - SecondsOf(start), SLACK_SECONDS);
  EXPECT_EQ(now.dayOfWeek, 0);  // a Sunday
}

struct CalendarCase {
  CalendarStart start;
  std::chrono::milliseconds advance;
  SystemTime expected;  // milliseconds not compared
};

TEST(Clock, AdvanceRunsTheCalendarOn) {
  // The century cases differ because 2000 is divisible by 400 and 2100 is not. In the last case
  // 2004 has 366 days, so the advance ends at 01:30 on the first day of 2005.
  const CalendarCase cases[] = {
      // New year, from a Friday to a Saturday.
      {{2004, 12, 31, 23, 59, 59}, 1000ms, {2005, 1, 1, 0, 0, 0, 6, 0}},
      // Leap day in a leap year, none in a century year that is not one.
      {{2004, 2, 28, 23, 59, 59}, 1000ms, {2004, 2, 29, 0, 0, 0, 0, 0}},
      {{2100, 2, 28, 12, 0, 0}, 24h, {2100, 3, 1, 12, 0, 0, 1, 0}},
      {{2000, 2, 28, 12, 0, 0}, 24h, {2000, 2, 29, 12, 0, 0, 2, 0}},
      // Many days at once.
      {{2004, 1, 1, 0, 0, 0}, 366 * 24h + 90min, {2005, 1, 1, 1, 30, 0, 6, 0}},
  };
  for (const auto& c : cases) {
    Clock clock;
    ASSERT_TRUE(clock.SetLocalStart(c.start));
    clock.Advance(c.advance);
    const SystemTime now = clock.LocalTime();
    // Positive when the clock has ticked on since the start was set; a negative value would mean
    // that part of the advance was lost.
    const long long late = SecondsOf(now) - SecondsOf(c.expected);
    EXPECT_GE(late, 0) << c.start.year << "-" << c.start.month << "-" << c.start.day;
    EXPECT_LE(late, SLACK_SECONDS) << c.start.year << "-" << c.start.month << "-" << c.start.day;
    // After a tick the fields may rightly differ from the expected ones, and the bounds above have
    // already judged that case.
    if (late == 0) {
      EXPECT_EQ(now.year, c.expected.year);
      EXPECT_EQ(now.month, c.expected.month);
      EXPECT_EQ(now.day, c.expected.day);
      EXPECT_EQ(now.dayOfWeek, c.expected.dayOfWeek);
    }
  }
}

TEST(Clock, MillisecondsFollowAdvance) {
  Clock clock;
  ASSERT_TRUE(clock.SetLocalStart({2004, 7, 4, 9, 5, 3}));
  clock.Advance(250ms);
  const SystemTime now = clock.LocalTime();
  // The milliseconds start again at 0 with each second, so seconds that have passed are added
  // back. If the clock already shows 9:05:04 and 10 ms, the sum is 10 + 1000 = 1010, still at
  // least 250.
  EXPECT_GE(now.milliseconds + 1000 * (SecondsOf(now) - SecondsOf(CalendarStart{2004, 7, 4, 9, 5, 3})), 250);
  EXPECT_LT(now.milliseconds, 1000);
}

TEST(Clock, RefusesTimesThatDoNotExistAndKeepsTheOldStart) {
  // One field is wrong in each entry, with both ends tried for the month, the hour and the year.
  // The years 1969 and 10000 lie just outside the accepted range.
  const CalendarStart bad[] = {
      {2003, 2, 29, 0, 0, 0}, {2004, 13, 1, 0, 0, 0}, {2004, 0, 1, 0, 0, 0},  {2004, 4, 31, 0, 0, 0},
      {2004, 1, 0, 0, 0, 0},  {2004, 1, 1, 24, 0, 0}, {2004, 1, 1, 0, 60, 0}, {2004, 1, 1, 0, 0, 60},
      {2004, 1, 1, -1, 0, 0}, {1969, 12, 31, 0, 0, 0}, {10000, 1, 1, 0, 0, 0},
  };
  Clock clock;
  ASSERT_TRUE(clock.SetLocalStart({2004, 7, 4, 9, 5, 3}));
  for (const auto& b : bad) {
    EXPECT_FALSE(clock.SetLocalStart(b)) << b.year << "-" << b.month << "-" << b.day << " " << b.hour << ":"
                                         << b.minute << ":" << b.second;
  }
  // Most of the refused starts are in other years or months, so a field taken over from one of
  // them would show here.
  EXPECT_EQ(clock.LocalTime().year, 2004);
  EXPECT_EQ(clock.LocalTime().month, 7);
}

TEST(Clock, SecondsCountRunTimeAndAdvance) {
  Clock clock;
  const std::uint64_t before = clock.Seconds();
  clock.Advance(10500ms);
  const std::uint64_t after = clock.Seconds();
  // Seconds drops the fraction, so 10.5 s may show as 10 or 11 depending on where in a second the
  // first reading fell. Slack is added to the upper bound only.
  EXPECT_GE(after - before, 10u);
  EXPECT_LE(after - before, 11u + SLACK_SECONDS);
}

TEST(Clock, NegativeAdvanceIsIgnoredSoRunTimeNeverGoesBack) {
  Clock clock;
  clock.Advance(5s);
  const std::uint64_t before = clock.Seconds();
  clock.Advance(-3s);
  // The second reading may be larger, since real time still counts, but 3 seconds must not have
  // been taken off.
  EXPECT_GE(clock.Seconds(), before);
}

TEST(Clock, SettingTheStartDoesNotMoveRunTime) {
  Clock clock;
  clock.Advance(20s);
  const std::uint64_t before = clock.Seconds();
  // The start lies years in the past and a minute before New Year, so the calendar jumps back
  // while the year stays 1999 for the check below.
  ASSERT_TRUE(clock.SetLocalStart({1999, 12, 31, 23, 59, 0}));
  EXPECT_GE(clock.Seconds(), before);
  EXPECT_EQ(clock.LocalTime().year, 1999);
}

TEST(Clock, WithoutAStartItIsTheHostsLocalTime) {
  Clock clock;
  // The host's time is read before the clock's, so the clock can only be equal or later and the
  // difference cannot be negative.
  const std::time_t host = std::time(nullptr);
  std::tm local{};
  localtime_r(&host, &local);
  // std::tm counts years from 1900 and months from 0, while SystemTime holds the calendar year and
  // months from 1.
  const SystemTime expected{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min,         local.tm_sec,     local.tm_wday, 0};
  const long long late = SecondsOf(clock.LocalTime()) - SecondsOf(expected);
  EXPECT_GE(late, 0);
  EXPECT_LE(late, SLACK_SECONDS);
}

TEST(Clock, TheProcessHasOneClock) { EXPECT_EQ(&Clock::Instance(), &Clock::Instance()); }

TEST(Clock, IsReadAndAdvancedFromSeveralThreads) {
  Clock clock;
  ASSERT_TRUE(clock.SetLocalStart({2004, 7, 4, 9, 5, 3}));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Only thread 0 advances the clock while all four read it. The thread number is captured by
    // value because the loop goes on changing it. The 500 seconds added to 9:05:03 stay within the
    // same day, so the year read must be 2004 throughout.
    threads.emplace_back([&clock, t] {
      std::uint64_t last = 0;
      for (int i = 0; i < 500; ++i) {
        if (t == 0) clock.Advance(1s);
        const std::uint64_t now = clock.Seconds();
        EXPECT_GE(now, last);
        last = now;
        EXPECT_EQ(clock.LocalTime().year, 2004);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_GE(clock.Seconds(), 500u);
}

}  // namespace
