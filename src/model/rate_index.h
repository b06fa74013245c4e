// The 0..4 index of a captured frame's data rate, from the PLCP SIGNAL byte (units of 100 kbit/s).
#pragma once

#include <cstdint>

namespace model {

inline constexpr int RATE_1MBPS = 0;
inline constexpr int RATE_2MBPS = 1;
inline constexpr int RATE_5_5MBPS = 2;
inline constexpr int RATE_11MBPS = 3;
inline constexpr int RATE_OTHER = 4;
inline constexpr int RATE_COUNT = 5;
inline constexpr int MEASURED_RATE_COUNT = 4;  // the four 802.11b rates; "other" has no error window

constexpr int RateIndex(uint8_t plcpSignal) {
  switch (plcpSignal) {
    case 0x0A: return RATE_1MBPS;
    case 0x14: return RATE_2MBPS;
    case 0x37: return RATE_5_5MBPS;
    case 0x6E: return RATE_11MBPS;
    default: return RATE_OTHER;
  }
}

}  // namespace model
