// GPS reports as the board relays them, for the companion's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace companiontest {

struct GpsFixture {
  int month = 7, day = 4, year = 2004, hour = 9, minute = 5, second = 3;
  std::int32_t latitudeMas = 145800000;    // 40.5 N
  std::int32_t longitudeMas = -266400000;  // 74.0 W
  std::uint8_t statusByte = 0xE0;          // 3D fix
};

// The 152-byte report followed by the checksum byte that makes type 7 and the payload XOR to 0.
inline std::vector<std::uint8_t> GpsPayload(const GpsFixture& f = {}) {
  std::vector<std::uint8_t> p(152, 0);
  p[4] = static_cast<std::uint8_t>(f.month);
  p[5] = static_cast<std::uint8_t>(f.day);
  p[6] = static_cast<std::uint8_t>(f.year >> 8);
  p[7] = static_cast<std::uint8_t>(f.year & 0xFF);
  p[8] = static_cast<std::uint8_t>(f.hour);
  p[9] = static_cast<std::uint8_t>(f.minute);
  p[10] = static_cast<std::uint8_t>(f.second);
  auto put32 = [&p](std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t i = 0; i < 4; ++i) p[at + i] = static_cast<std::uint8_t>(u >> (24 - 8 * i));
  };
  put32(31, f.latitudeMas);
  put32(35, f.longitudeMas);
  p[129] = f.statusByte;
  std::uint8_t x = 7;
  for (std::uint8_t b : p) x = static_cast<std::uint8_t>(x ^ b);
  p.push_back(x);
  return p;
}

// The whole record on the wire: type, length of payload and text, payload, text.
inline std::vector<std::uint8_t> WireRecord(std::uint8_t type, const std::vector<std::uint8_t>& payload,
                                            const std::string& text) {
  const std::size_t length = payload.size() + text.size();
  // Byte by byte: GCC 12 misreads the bounds of an insert into a vector made from a brace list.
  std::vector<std::uint8_t> r;
  r.reserve(3 + length);
  r.push_back(type);
  r.push_back(static_cast<std::uint8_t>(length & 0xFF));
  r.push_back(static_cast<std::uint8_t>(length >> 8));
  for (std::uint8_t b : payload) r.push_back(b);
  for (char c : text) r.push_back(static_cast<std::uint8_t>(c));
  return r;
}

}  // namespace companiontest
