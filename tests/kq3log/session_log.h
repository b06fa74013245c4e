// Writes capture logs for the tests the way the analyzer does: every message through the real
// CaptureLog writer, each one after its own time stamp, flushed to the file whenever more than
// 4096 bytes are buffered.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "record/capture_log.h"

namespace logtest {

// Seconds since 1970 (UTC) for the device's clock; 2026-06-15 09:30:00 by default.
inline constexpr int64_t SESSION_START = 1781515800;

class SessionLog {
 public:
  explicit SessionLog(std::filesystem::path file);
  ~SessionLog();  // flushes what is left
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;

  // One board message as the dispatcher logs it: a time stamp of `epochSeconds`, then the message
  // with the checksum byte appended to `payload`.
  void Message(uint8_t type, const std::vector<uint8_t>& payload, int64_t epochSeconds, int16_t marker = 0);
  void Flush();

 private:
  std::filesystem::path file_;
  record::CaptureLog log_{1};
};

// The XOR checksum byte the board appends.
uint8_t Checksum(uint8_t type, const std::vector<uint8_t>& payload);

// A capture message payload: the board's 93-byte header, then `frame` (PLCP header first).
std::vector<uint8_t> CapturePayload(int8_t rssiDbm, bool frameValid, const std::vector<uint8_t>& frame);

// A 152-byte GPS record with a position in degrees, a height and a status code.
std::vector<uint8_t> GpsPayload(double latitude, double longitude, double heightM, uint8_t statusCode,
                                int64_t epochSeconds);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

}  // namespace logtest
