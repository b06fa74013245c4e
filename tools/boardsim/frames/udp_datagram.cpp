#include "boardsim/frames/udp_datagram.h"

namespace boardsim {

namespace {

constexpr std::uint8_t SNAP_HEADER_IPV4[] = {0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00};
constexpr std::size_t IPV4_HEADER_BYTES = 20;
constexpr std::size_t UDP_HEADER_BYTES = 8;
constexpr std::uint8_t IPV4_VERSION_AND_LENGTH = 0x45;  // version 4, five 32-bit words
constexpr std::uint8_t IPV4_DONT_FRAGMENT = 0x40;
constexpr std::uint8_t IPV4_TTL = 64;
constexpr std::uint8_t IP_PROTOCOL_UDP = 17;
constexpr std::size_t IPV4_CHECKSUM_AT = 10;
constexpr std::size_t UDP_CHECKSUM_AT = 6;

std::uint32_t Sum(std::span<const std::uint8_t> bytes, std::uint32_t sum) {
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
  if (i < bytes.size()) sum += static_cast<std::uint32_t>(bytes[i] << 8);
  return sum;
}

void PutU16Be(boardkit::Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value);
}

}  // namespace

std::uint16_t InternetChecksum(std::span<const std::uint8_t> bytes, std::uint32_t partial) {
  std::uint32_t sum = Sum(bytes, partial);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

boardkit::Bytes BuildSnapIpv4Udp(const UdpDatagram& d) {
  const auto udpLength = static_cast<std::uint16_t>(UDP_HEADER_BYTES + d.payload.size());
  const auto ipLength = static_cast<std::uint16_t>(IPV4_HEADER_BYTES + udpLength);

  boardkit::Bytes ip;
  boardkit::ByteWriter w(ip);
  w.U8(IPV4_VERSION_AND_LENGTH);
  w.U8(0);  // differentiated services
  w.U16Be(ipLength);
  w.U16Be(d.identification);
  w.U8(IPV4_DONT_FRAGMENT);
  w.U8(0);  // fragment offset
  w.U8(IPV4_TTL);
  w.U8(IP_PROTOCOL_UDP);
  w.U16Be(0);  // checksum, below
  w.Append(d.source.data(), d.source.size());
  w.Append(d.destination.data(), d.destination.size());
  PutU16Be(ip, IPV4_CHECKSUM_AT, InternetChecksum(ip));

  boardkit::Bytes udp;
  boardkit::ByteWriter u(udp);
  u.U16Be(d.sourcePort);
  u.U16Be(d.destinationPort);
  u.U16Be(udpLength);
  u.U16Be(0);  // checksum, below
  u.Append(d.payload);
  // The pseudo-header: both addresses, the protocol and the UDP length.
  std::uint32_t pseudo = Sum(d.source, 0);
  pseudo = Sum(d.destination, pseudo);
  pseudo += IP_PROTOCOL_UDP + udpLength;
  std::uint16_t checksum = InternetChecksum(udp, pseudo);
  if (checksum == 0) checksum = 0xFFFF;  // zero would say "no checksum"
  PutU16Be(udp, UDP_CHECKSUM_AT, checksum);

  boardkit::Bytes body(std::begin(SNAP_HEADER_IPV4), std::end(SNAP_HEADER_IPV4));
  body.insert(body.end(), ip.begin(), ip.end());
  body.insert(body.end(), udp.begin(), udp.end());
  return body;
}

}  // namespace boardsim
