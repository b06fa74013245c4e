#include "kq3log/radiotap_header.h"

namespace kq3log {

namespace {

constexpr uint32_t PRESENT_FLAGS = 1u << 1;
constexpr uint32_t PRESENT_RATE = 1u << 2;
constexpr uint32_t PRESENT_CHANNEL = 1u << 3;
constexpr uint32_t PRESENT_DBM_ANTENNA_SIGNAL = 1u << 5;
constexpr size_t FIXED_PART = 8;  // version, pad, length, present word
constexpr size_t LENGTH_AT = 2;
constexpr size_t PRESENT_AT = 4;

void PutU16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

size_t BuildRadiotapHeader(const RadioInfo& info, uint8_t (&out)[RADIOTAP_MAX_SIZE]) {
  // Fields must follow in ascending order of their present bits, because a reader finds them by
  // walking the bits.
  uint32_t present = PRESENT_FLAGS | PRESENT_DBM_ANTENNA_SIGNAL;
  size_t p = FIXED_PART;
  out[0] = 0;  // version
  out[1] = 0;
  out[p++] = info.flags;
  if (info.rate500kbps) {
    present |= PRESENT_RATE;
    out[p++] = *info.rate500kbps;
  }
  if (info.frequencyMhz) {
    present |= PRESENT_CHANNEL;
    // With a rate, the channel starts at 10 without padding; without one, p is 9 and a pad byte
    // brings it to 10. Either way the header is 15 bytes long; without a channel it is 10 or 9
    // plus the signal byte.
    if (p % 2 != 0) out[p++] = 0;  // radiotap aligns each field to its size
    PutU16(out + p, *info.frequencyMhz);
    PutU16(out + p + 2, RADIOTAP_CHANNEL_2GHZ | RADIOTAP_CHANNEL_CCK);
    p += 4;
  }
  out[p++] = static_cast<uint8_t>(info.antennaSignalDbm);
  PutU16(out + LENGTH_AT, static_cast<uint16_t>(p));
  for (int i = 0; i < 4; ++i) out[PRESENT_AT + i] = static_cast<uint8_t>(present >> (8 * i));
  return p;
}

}  // namespace kq3log
