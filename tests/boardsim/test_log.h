// Capture logs for the replay tests, written through the analyzer's own CaptureLog writer, record
// by record, so a test can also write what the analyzer writes only at the edges (messages before
// the first time stamp, seconds without messages).
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "record/capture_log.h"
#include "platform/sys/clock.h"
#include "record/time_stamp.h"

namespace boardsim_test {

// 2026-06-15 09:30:00 UTC.
inline constexpr std::int64_t LOG_START = 1781515800;

class TestLog {
 public:
  explicit TestLog(std::filesystem::path file) : file_(std::move(file)) {}
  ~TestLog() { Flush(); }
  TestLog(const TestLog&) = delete;
  TestLog& operator=(const TestLog&) = delete;

  void Stamp(std::int64_t epochSeconds) {
    std::uint8_t stamp[record::TIME_STAMP_BYTES];
    record::MakeTimeStamp(sys::CalendarTimeAt(std::chrono::seconds(epochSeconds)), 0, stamp);
    Append(record::TIME_STAMP_RECORD, std::vector<std::uint8_t>(stamp, stamp + record::TIME_STAMP_BYTES));
  }

  // A board message as the dispatcher logs it: the body, then the board's checksum byte.
  void Message(std::uint8_t type, std::vector<std::uint8_t> body) {
    std::uint8_t x = type;
    for (std::uint8_t b : body) x ^= b;
    body.push_back(x);
    Append(type, body);
  }

  void Flush() { log_.FlushTo(file_); }

 private:
  void Append(std::uint8_t type, const std::vector<std::uint8_t>& payload) {
    log_.AppendRecord(type, payload.data(), static_cast<std::uint16_t>(payload.size()));
    if (log_.BufferedBytes() > record::FLUSH_THRESHOLD) Flush();
  }

  std::filesystem::path file_;
  record::CaptureLog log_{1};
};

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace boardsim_test
