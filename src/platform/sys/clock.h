// The device's clock: its local calendar time (the status line, the capture log's time stamps,
// snapshot files) and a monotonic run time in whole seconds (the receive loop's keep-alive).
//
// By default the local time is the host's. SetLocalStart (from --clock) makes the local time start
// at a given moment and then run on with the real monotonic clock, unaffected by changes of the
// host's time. Tests move both times forward with Advance instead of sleeping.
// All members may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

namespace sys {

// A moment of the local calendar, as the handheld reports it.
struct SystemTime {
  int year = 0;          // four digits
  int month = 0;         // 1 to 12
  int day = 0;           // 1 to 31
  int hour = 0;          // 0 to 23
  int minute = 0;        // 0 to 59
  int second = 0;        // 0 to 59
  int dayOfWeek = 0;     // 0 = Sunday to 6 = Saturday
  int milliseconds = 0;  // 0 to 999
  friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

// A calendar moment to start from: year 1970 to 9999, whole seconds.
struct CalendarStart {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The calendar moment `sinceEpoch` after 1970-01-01 00:00:00, with no time zone applied.
SystemTime CalendarTimeAt(std::chrono::milliseconds sinceEpoch);

class Clock {
 public:
  // The process-wide clock.
  static Clock& Instance();

  Clock();
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  // From now on the local time reads `start` and runs on from there. False (and nothing changes)
  // for a date or time that does not exist.
  bool SetLocalStart(const CalendarStart& start);

  SystemTime LocalTime() const;

  // Whole seconds of run time since the clock was made, never going back.
  std::uint64_t Seconds() const;

  // For tests: moves both the local time and the run time forward. Negative amounts are ignored,
  // since the run time must never go back.
  void Advance(std::chrono::milliseconds amount);

 private:
  std::chrono::steady_clock::duration Elapsed() const;  // real run time plus what Advance added

  mutable std::mutex mutex_;
  std::chrono::steady_clock::time_point madeAt_;
  std::chrono::milliseconds advanced_{0};
  // With a start set: the local time when it was set, in milliseconds since 1970-01-01 00:00 of
  // the local calendar (no time zone: the device knows only its local time).
  std::optional<std::chrono::milliseconds> localStart_;
  std::chrono::steady_clock::duration startedAt_{};  // Elapsed() when the start was set
};

}  // namespace sys
