#include "radio/board/announced_channel.h"

#include "model/announced_air.h"

namespace radio {
namespace {

constexpr std::size_t HEADER_BYTES = 24;       // frame control to sequence control
constexpr std::size_t FIXED_FIELD_BYTES = 12;  // timestamp, beacon interval, capability
constexpr std::uint8_t MANAGEMENT_TYPE = 0;
constexpr std::uint8_t PROBE_RESPONSE = 5, BEACON = 8;

}  // namespace

std::optional<air::Channel> AnnouncedChannel(const std::uint8_t* mpdu, std::size_t size) {
  if (size < HEADER_BYTES + FIXED_FIELD_BYTES) return std::nullopt;
  const std::uint8_t type = (mpdu[0] >> 2) & 0x3, subtype = mpdu[0] >> 4;
  if (type != MANAGEMENT_TYPE || (subtype != BEACON && subtype != PROBE_RESPONSE)) return std::nullopt;
  // The analyzer's own reading of the elements; nothing is known of where the frame was heard.
  const std::size_t elements = HEADER_BYTES + FIXED_FIELD_BYTES;
  return model::ReadAnnouncedAir(model::ByteReader(mpdu + elements, size - elements), 0).channel;
}

}  // namespace radio
