// The radiotap header in front of each exported frame: what the board measured, in the fields
// Wireshark and tshark show as the frame's radio information.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kq3log {

inline constexpr uint8_t RADIOTAP_FLAG_BAD_FCS = 0x40;
inline constexpr uint16_t RADIOTAP_CHANNEL_CCK = 0x0020;
inline constexpr uint16_t RADIOTAP_CHANNEL_2GHZ = 0x0080;
// Version, pad, length, one present word, flags, rate, channel (aligned), antenna signal.
inline constexpr size_t RADIOTAP_MAX_SIZE = 16;

struct RadioInfo {
  uint8_t flags = 0;
  std::optional<uint8_t> rate500kbps;
  std::optional<uint16_t> frequencyMhz;
  int8_t antennaSignalDbm = 0;
};

// Writes the header into out and returns its length. Rate and channel are left out when unknown.
size_t BuildRadiotapHeader(const RadioInfo& info, uint8_t (&out)[RADIOTAP_MAX_SIZE]);

}  // namespace kq3log
