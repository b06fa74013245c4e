// Reads the few radiotap fields the board needs from a captured frame's radio header: flags,
// rate, channel frequency, antenna signal, and whether the capturing interface sent the frame
// itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace boardkit {

constexpr std::uint8_t RADIOTAP_FLAG_FCS_AT_END = 0x10;
constexpr std::uint8_t RADIOTAP_FLAG_BAD_FCS = 0x40;

struct RadiotapInfo {
  std::size_t headerLength = 0;             // where the 802.11 frame begins
  std::uint8_t flags = 0;
  std::optional<std::uint8_t> rate500kbps;  // the Rate field, in 500 kbit/s
  std::optional<std::uint16_t> frequencyMhz;
  std::optional<std::int8_t> antennaSignalDbm;  // the first one: the combined signal
  bool transmitted = false;                 // TX flags present: sent, not received, by the capturer
};

// Empty when the header is not radiotap version 0 or claims more bytes than there are. Fields
// after one the parser does not know are left out, since their place cannot be known.
std::optional<RadiotapInfo> ParseRadiotap(const std::uint8_t* data, std::size_t size);

}  // namespace boardkit
