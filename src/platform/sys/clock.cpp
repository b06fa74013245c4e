/*
 * Derives a calendar time and a run time, both of which Advance can push forward. Run time is the
 * steady clock's progress since construction plus advanced_. Local time is the host's until
 * SetLocalStart stores a start moment; from then on it is that moment plus the run time passed
 * since. mutex_ guards the start, its reference point and advanced_.
 */
#include "platform/sys/clock.h"

#include <ctime>

namespace sys {
namespace {

using std::chrono::milliseconds;

constexpr int FIRST_YEAR = 1970;
constexpr int LAST_YEAR = 9999;

bool IsValid(const CalendarStart& start) {
  const std::chrono::year_month_day date{std::chrono::year{start.year},
                                         std::chrono::month{static_cast<unsigned>(start.month)},
                                         std::chrono::day{static_cast<unsigned>(start.day)}};
  // date.ok() knows month lengths and leap years: 29 February passes for 2024 and fails for 2023.
  // Second 60 is refused.
  return start.year >= FIRST_YEAR && start.year <= LAST_YEAR && start.month >= 1 && start.day >= 1 &&
         date.ok() && start.hour >= 0 && start.hour < 24 && start.minute >= 0 && start.minute < 60 &&
         start.second >= 0 && start.second < 60;
}

// Expects a start that passed IsValid. Counts plain calendar days without a time zone, so
// 1970-01-02 00:00:01 gives 86401000 ms.
milliseconds SinceEpoch(const CalendarStart& start) {
  const std::chrono::sys_days days{std::chrono::year{start.year} /
                                   std::chrono::month{static_cast<unsigned>(start.month)} /
                                   std::chrono::day{static_cast<unsigned>(start.day)}};
  return days.time_since_epoch() + std::chrono::hours{start.hour} + std::chrono::minutes{start.minute} +
         std::chrono::seconds{start.second};
}


// The host's local time, moved on by `advanced`.
SystemTime HostLocalTime(milliseconds advanced) {
  const auto now = std::chrono::system_clock::now() + advanced;
  const auto sinceEpoch = std::chrono::duration_cast<milliseconds>(now.time_since_epoch());
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  SystemTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.dayOfWeek = local.tm_wday;
  // Taken from the same `now` as the seconds, so the two cannot disagree across a second boundary.
  t.milliseconds = static_cast<int>(sinceEpoch.count() % 1000);
  return t;
}

}  // namespace

SystemTime CalendarTimeAt(milliseconds sinceEpoch) {
  // floor, not a truncating cast, keeps the time of day non-negative before 1970: -1 ms becomes
  // 1969-12-31 23:59:59.999.
  const auto days = std::chrono::floor<std::chrono::days>(sinceEpoch);
  const std::chrono::sys_days day{days};
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss<milliseconds> time{sinceEpoch - days};
  SystemTime t;
  t.year = static_cast<int>(date.year());
  t.month = static_cast<int>(static_cast<unsigned>(date.month()));
  t.day = static_cast<int>(static_cast<unsigned>(date.day()));
  t.hour = static_cast<int>(time.hours().count());
  t.minute = static_cast<int>(time.minutes().count());
  t.second = static_cast<int>(time.seconds().count());
  t.milliseconds = static_cast<int>(time.subseconds().count());
  t.dayOfWeek = static_cast<int>(std::chrono::weekday{day}.c_encoding());
  return t;
}

Clock& Clock::Instance() {
  // Built on the first call, so this clock's run time counts from then.
  static Clock clock;
  return clock;
}

Clock::Clock() : madeAt_(std::chrono::steady_clock::now()) {}

// Callers hold mutex_ because advanced_ may change; locking it here too would deadlock.
std::chrono::steady_clock::duration Clock::Elapsed() const {
  return std::chrono::steady_clock::now() - madeAt_ + advanced_;
}

bool Clock::SetLocalStart(const CalendarStart& start) {
  if (!IsValid(start)) return false;
  std::lock_guard lock(mutex_);
  // Both values change under one lock, so LocalTime never pairs a new start with an old
  // startedAt_.
  localStart_ = SinceEpoch(start);
  startedAt_ = Elapsed();
  return true;
}

SystemTime Clock::LocalTime() const {
  std::lock_guard lock(mutex_);
  if (!localStart_) return HostLocalTime(advanced_);
  // A start of 12:00:00 set at run time 5 s reads 12:01:00 at 65 s. Elapsed already includes
  // advanced_, so it is not added again.
  return CalendarTimeAt(*localStart_ + std::chrono::duration_cast<milliseconds>(Elapsed() - startedAt_));
}

std::uint64_t Clock::Seconds() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(Elapsed()).count());
}

void Clock::Advance(milliseconds amount) {
  if (amount.count() <= 0) return;
  std::lock_guard lock(mutex_);
  advanced_ += amount;
}

}  // namespace sys
