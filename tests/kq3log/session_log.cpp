/*
 * Builds analyzer logs and record payloads for the tests. Message buffers a time stamp record
 * followed by the record itself, and the buffer goes to the file once it exceeds the threshold, on
 * Flush, or at destruction. A test must therefore flush or destroy the log before it reads the
 * whole file. The payload builders leave out the checksum, which Message appends.
 */
#include "session_log.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <fstream>
#include <iterator>

#include "platform/sys/clock.h"
#include "record/time_stamp.h"

namespace logtest {

namespace {

sys::SystemTime CivilTime(int64_t epochSeconds) { return sys::CalendarTimeAt(std::chrono::seconds(epochSeconds)); }

void PutI32Be(std::vector<uint8_t>& out, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(u >> (24 - 8 * i));
}

}  // namespace

SessionLog::SessionLog(std::filesystem::path file) : file_(std::move(file)) {}

SessionLog::~SessionLog() { Flush(); }

void SessionLog::Message(uint8_t type, const std::vector<uint8_t>& payload, int64_t epochSeconds, int16_t marker) {
  uint8_t stamp[record::TIME_STAMP_BYTES];
  record::MakeTimeStamp(CivilTime(epochSeconds), marker, stamp);
  log_.AppendRecord(record::TIME_STAMP_RECORD, stamp, record::TIME_STAMP_BYTES);
  std::vector<uint8_t> bytes = payload;
  bytes.push_back(Checksum(type, payload));
  // The record length has 16 bits, so payload and checksum together must stay within 65535 bytes.
  log_.AppendRecord(type, bytes.data(), static_cast<uint16_t>(bytes.size()));
  if (log_.BufferedBytes() > record::FLUSH_THRESHOLD) Flush();
}

void SessionLog::Flush() { log_.FlushTo(file_); }

// XOR over type and payload: type 0x41 with bytes 0x01 and 0x02 gives 0x42.
uint8_t Checksum(uint8_t type, const std::vector<uint8_t>& payload) {
  uint8_t x = type;
  for (uint8_t b : payload) x = static_cast<uint8_t>(x ^ b);
  return x;
}

std::vector<uint8_t> CapturePayload(int8_t rssiDbm, bool frameValid, const std::vector<uint8_t>& frame) {
  std::vector<uint8_t> payload(93 + frame.size(), 0);
  std::copy(frame.begin(), frame.end(), payload.begin() + 93);
  payload[1] = static_cast<uint8_t>(rssiDbm);
  payload[90] = frameValid ? 1 : 0;
  // The length behind this flag is low byte first: 300 is stored as 0x2C, 0x01.
  payload[91] = static_cast<uint8_t>(frame.size());
  payload[92] = static_cast<uint8_t>(frame.size() >> 8);
  return payload;
}

std::vector<uint8_t> GpsPayload(double latitude, double longitude, double heightM, uint8_t statusCode,
                                int64_t epochSeconds) {
  std::vector<uint8_t> r(152, 0);
  const sys::SystemTime t = CivilTime(epochSeconds);
  r[4] = static_cast<uint8_t>(t.month);
  r[5] = static_cast<uint8_t>(t.day);
  // The year is high byte first: 2004 is stored as 0x07, 0xD4.
  r[6] = static_cast<uint8_t>(t.year >> 8);
  r[7] = static_cast<uint8_t>(t.year);
  r[8] = static_cast<uint8_t>(t.hour);
  r[9] = static_cast<uint8_t>(t.minute);
  r[10] = static_cast<uint8_t>(t.second);
  PutI32Be(r, 31, static_cast<int32_t>(std::lround(latitude * 3600000.0)));
  PutI32Be(r, 35, static_cast<int32_t>(std::lround(longitude * 3600000.0)));
  PutI32Be(r, 39, static_cast<int32_t>(std::lround(heightM * 100.0)));
  // The code takes the top three bits: 7 becomes 0xE0.
  r[129] = static_cast<uint8_t>(statusCode << 5);
  return r;
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace logtest
