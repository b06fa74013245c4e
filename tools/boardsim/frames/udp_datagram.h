// The body of an open network's made-up data frame: an LLC/SNAP header naming IPv4, then an IPv4
// header and a UDP datagram, both with their checksums, so a protocol analyzer reads the frame as
// the ordinary traffic it stands for.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "boardkit/wire/byte_writer.h"

namespace boardsim {

using Ipv4Address = std::array<std::uint8_t, 4>;

inline constexpr Ipv4Address IPV4_BROADCAST = {255, 255, 255, 255};
// LLC/SNAP 8, IPv4 20 (no options), UDP 8.
inline constexpr std::size_t SNAP_IPV4_UDP_HEADER_BYTES = 8 + 20 + 8;

struct UdpDatagram {
  Ipv4Address source{};
  Ipv4Address destination{};
  std::uint16_t sourcePort = 0;
  std::uint16_t destinationPort = 0;
  std::uint16_t identification = 0;  // the IPv4 header's
  boardkit::Bytes payload;
};

// SNAP_IPV4_UDP_HEADER_BYTES of headers, then the payload.
boardkit::Bytes BuildSnapIpv4Udp(const UdpDatagram& datagram);

// The ones' complement sum of 16-bit big-endian words that IPv4 and UDP carry, folded and
// complemented; an odd last byte counts as the high byte of a word. `partial` adds a sum already
// taken (the UDP pseudo-header's).
std::uint16_t InternetChecksum(std::span<const std::uint8_t> bytes, std::uint32_t partial = 0);

}  // namespace boardsim
