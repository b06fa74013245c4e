// Radiotap, the radio header in front of a captured frame: one walk over its fields, and the few
// of them the board needs (flags, rate, channel frequency, antenna signal, and whether the
// capturing interface sent the frame itself).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/sys/result.h"

namespace boardkit {

constexpr std::uint8_t RADIOTAP_FLAG_FCS_AT_END = 0x10;
constexpr std::uint8_t RADIOTAP_FLAG_BAD_FCS = 0x40;

// Field numbers of the radiotap namespace (its present bits).
enum RadiotapField : int {
  RADIOTAP_FLAGS = 1,
  RADIOTAP_RATE = 2,
  RADIOTAP_CHANNEL = 3,
  RADIOTAP_ANTENNA_SIGNAL = 5,
  RADIOTAP_TX_FLAGS = 15,
  RADIOTAP_MCS = 19,
  RADIOTAP_VHT = 21,
  RADIOTAP_HE = 23,
};

// The size in bytes of a field of the radiotap namespace; 0 for a field number it does not define.
std::size_t RadiotapFieldSize(int field);

// Walks the fields of every radiotap namespace in the header, in their order, and calls
// `visit(field, offset)` for each, with the offset of its bytes from the header's start; vendor
// namespaces are stepped over. The walk ends at the first field that cannot be placed (one this
// reader does not know, or one that would run past the header). On success, the header's length:
// where the 802.11 frame begins. A failure, with its reason, for a header that is not radiotap
// version 0, claims more bytes than there are, or whose present words do not fit.
sys::Result<std::size_t> WalkRadiotapFields(std::span<const std::uint8_t> header,
                                            const std::function<void(int field, std::size_t offset)>& visit);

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
