#include "board/announced_channel.h"

namespace radio {
namespace {

constexpr std::size_t HEADER_BYTES = 24;       // frame control to sequence control
constexpr std::size_t FIXED_FIELD_BYTES = 12;  // timestamp, beacon interval, capability
constexpr std::uint8_t MANAGEMENT_TYPE = 0;
constexpr std::uint8_t PROBE_RESPONSE = 5, BEACON = 8;
constexpr std::uint8_t DS_PARAMETER_SET = 3, HT_OPERATION = 61;

std::optional<air::Channel> ChannelNumbered(int number) {
  if (air::IsChannel(number)) return air::Channel{air::Band::GHz2_4, number};
  if (air::Exists({air::Band::GHz5, number})) return air::Channel{air::Band::GHz5, number};
  return std::nullopt;
}

}  // namespace

std::optional<air::Channel> AnnouncedChannel(const std::uint8_t* mpdu, std::size_t size) {
  if (size < HEADER_BYTES + FIXED_FIELD_BYTES) return std::nullopt;
  const std::uint8_t type = (mpdu[0] >> 2) & 0x3, subtype = mpdu[0] >> 4;
  if (type != MANAGEMENT_TYPE || (subtype != BEACON && subtype != PROBE_RESPONSE)) return std::nullopt;
  std::optional<int> ds, ht;
  for (std::size_t at = HEADER_BYTES + FIXED_FIELD_BYTES; at + 2 <= size;) {
    const std::uint8_t id = mpdu[at], length = mpdu[at + 1];
    if (at + 2 + length > size) break;  // an element cut short ends the walk
    if (id == DS_PARAMETER_SET && length >= 1 && !ds) ds = mpdu[at + 2];
    if (id == HT_OPERATION && length >= 1 && !ht) ht = mpdu[at + 2];
    at += 2 + length;
  }
  if (ds) {
    if (std::optional<air::Channel> channel = ChannelNumbered(*ds)) return channel;
  }
  if (ht) return ChannelNumbered(*ht);
  return std::nullopt;
}

}  // namespace radio
