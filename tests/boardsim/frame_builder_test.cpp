// The 802.11 frames the board hears, read at the offsets the analyzer reads them (PLCP first).
#include <gtest/gtest.h>

#include <map>

#include "boardkit/dot11/plcp.h"
#include "boardsim/frames/frame_builder.h"
#include "boardsim/frames/mac_address.h"
#include "boardsim/frames/udp_datagram.h"

namespace boardsim {
namespace {

constexpr MacAddress AP = {0x02, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4};
constexpr MacAddress STA = {0x02, 0x5C, 0x00, 0x00, 0x06, 0x01};

// Address 2 sits at byte 14: after 4 PLCP bytes, 2 of frame control, 2 of duration and 6 of
// address 1. The caller must pass at least 20 bytes.
MacAddress Address2(const boardkit::Bytes& frame) {
  MacAddress a{};
  std::copy(frame.begin() + 14, frame.begin() + 20, a.begin());
  return a;
}

// Element id -> data, walked as the analyzer walks them, stopping at the first unknown id.
std::vector<std::pair<int, boardkit::Bytes>> Elements(const boardkit::Bytes& frame) {
  std::vector<std::pair<int, boardkit::Bytes>> out;
  // Byte 40 comes after 4 PLCP bytes, the 24-byte management header and 12 fixed bytes (timestamp,
  // interval, capability). The loop goes on while an id and a length byte are left.
  for (std::size_t p = 40; p + 2 <= frame.size();) {
    const std::size_t len = frame[p + 1];
    // A length that runs past the frame is cut to the bytes that are there; p still moves by the
    // full length, which then ends the loop.
    out.emplace_back(frame[p], boardkit::Bytes(frame.begin() + static_cast<std::ptrdiff_t>(p + 2),
                                     frame.begin() + static_cast<std::ptrdiff_t>(std::min(frame.size(), p + 2 + len))));
    p += 2 + len;
  }
  return out;
}

TEST(FrameBuilder, BeaconAsTheAnalyzerReadsIt) {
  BssDescription bss;
  bss.bssid = AP;
  bss.ssid = "CORP-CENTRE";
  bss.channel = 6;
  bss.privacy = true;
  bss.beaconIntervalTu = 100;
  // Eight different bytes, so that a wrong byte order would show: the low byte 08 must come first.
  bss.timestampUs = 0x0102030405060708ull;
  bss.countryCode = "DE";
  const boardkit::Bytes f = boardkit::WithPlcpHeader(boardkit::PlcpSignal(boardkit::Dot11bRate::Mbps1), BuildBeacon(bss, 0));

  EXPECT_EQ(f[0], 0x0A);
  EXPECT_EQ(f[4], 0x80);  // management, subtype 8
  EXPECT_EQ((f[4] >> 2) & 3, 0);
  EXPECT_EQ(f[4] >> 4, 8);
  EXPECT_EQ(Address2(f), AP);
  EXPECT_EQ(f[28], 0x08);  // timestamp, little-endian
  EXPECT_EQ(f[36] | f[37] << 8, 100);
  const int capability = f[38] | f[39] << 8;
  EXPECT_NE(capability & 0x10, 0) << "privacy";
  EXPECT_NE(capability & 0x01, 0) << "ESS";

  const auto elements = Elements(f);
  ASSERT_GE(elements.size(), 5u);
  EXPECT_EQ(elements[0].first, 0);
  EXPECT_EQ(std::string(elements[0].second.begin(), elements[0].second.end()), "CORP-CENTRE");
  EXPECT_EQ(elements[1].first, 1);
  // Rates count in units of 500 kbit/s, with the top bit marking them as basic: 0x8B is 0x80 + 11,
  // or 5.5 Mbit/s. The four are 1, 2, 5.5 and 11.
  EXPECT_EQ(elements[1].second, (boardkit::Bytes{0x82, 0x84, 0x8B, 0x96}));
  EXPECT_EQ(elements[2].first, 3);
  EXPECT_EQ(elements[2].second, boardkit::Bytes{6});
  EXPECT_EQ(elements[3].first, 5);  // TIM
  EXPECT_EQ(elements[4].first, 7);  // Country, after the elements the analyzer needs
}

TEST(FrameBuilder, HiddenSsidIsAnEmptyElementAndOpenNetworkHasNoPrivacy) {
  BssDescription bss;
  bss.bssid = AP;
  bss.channel = 14;
  const boardkit::Bytes f = boardkit::WithPlcpHeader(0x0A, BuildBeacon(bss, 1));
  EXPECT_EQ((f[38] | f[39] << 8) & 0x10, 0);
  const auto elements = Elements(f);
  ASSERT_FALSE(elements.empty());
  EXPECT_EQ(elements[0].first, 0);
  EXPECT_TRUE(elements[0].second.empty());
  // The empty SSID element still takes its place, so the channel stays third in the list.
  EXPECT_EQ(elements[2].second, boardkit::Bytes{14});
}

TEST(FrameBuilder, EveryFrameNamesItsTransmitterInAddress2) {
  const boardkit::Bytes body(50, 0x5A);
  BssDescription bss;
  bss.bssid = AP;
  struct Case {
    const char* what;
    boardkit::Bytes frame;
    int type;
    int subtype;
    MacAddress transmitter;
  };
  // BuildData gets the station and the access point in the same order both ways, so the direction
  // decides which one lands in address 2. BuildRts names the receiver first, hence STA as its
  // transmitter.
  const Case cases[] = {
      {"data to the access point", BuildData(DataDirection::ToAccessPoint, STA, AP, true, body, 1), 2, 0, STA},
      {"data from the access point", BuildData(DataDirection::FromAccessPoint, STA, AP, false, body, 2), 2, 0, AP},
      {"probe request", BuildProbeRequest(STA, "x", 3), 0, 4, STA},
      {"probe response", BuildProbeResponse(bss, STA), 0, 5, AP},
      {"authentication", BuildAuthentication(STA, AP, AP, 1, 4), 0, 11, STA},
      {"deauthentication", BuildDeauthentication(STA, AP, AP, 3, 5), 0, 12, STA},
      {"RTS", BuildRts(AP, STA, 300), 1, 11, STA},
  };
  for (const Case& c : cases) {
    const boardkit::Bytes f = boardkit::WithPlcpHeader(0x14, c.frame);
    // Frame control holds the type in bits 2 and 3 and the subtype in the high four: an RTS starts
    // with 0xB4, which gives 1 and 11.
    EXPECT_EQ((f[4] >> 2) & 3, c.type) << c.what;
    EXPECT_EQ(f[4] >> 4, c.subtype) << c.what;
    EXPECT_EQ(Address2(f), c.transmitter) << c.what;
  }
  // An ACK has no address 2, just frame control, duration and receiver (2 + 2 + 6 = 10 bytes), so
  // it is checked outside the table. 0xD4 is type 1, subtype 13.
  const boardkit::Bytes ack = BuildAck(STA);
  EXPECT_EQ(ack.size(), 10u);
  EXPECT_EQ(ack[0], 0xD4);
  // Protected data carries the flag; open data does not.
  EXPECT_NE(BuildData(DataDirection::ToAccessPoint, STA, AP, true, body, 1)[1] & 0x40, 0);
  EXPECT_EQ(BuildData(DataDirection::ToAccessPoint, STA, AP, false, body, 1)[1] & 0x40, 0);
}

TEST(MacAddress, ParsesTheUsualFormsOnly) {
  // Separators must be the same throughout or absent; a mix, a missing octet, a non-hex digit or
  // an empty text gives no value.
  const std::map<std::string, bool> cases = {
      {"02:a0:b1:c2:d3:e4", true}, {"02-A0-B1-C2-D3-E4", true}, {"02A0B1C2D3E4", true},
      {"02:a0:b1:c2:d3", false},   {"02:a0-b1:c2:d3:e4", false}, {"0g:a0:b1:c2:d3:e4", false}, {"", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(ParseMacAddress(text).has_value(), ok) << text;
  EXPECT_EQ(*ParseMacAddress("02A0B1C2D3E4"), AP);
  EXPECT_EQ(FormatMacAddress(AP), "02:a0:b1:c2:d3:e4");
}

// The IPv4 header of the usual worked example sums to b861.
TEST(InternetChecksum, OfAKnownHeaderAndOfAnOddLength) {
  // The checksum field, bytes 10 and 11, is zero here. The words add up to 0x2479C, folding the
  // carry gives 0x479E, and its complement is 0xB861.
  const boardkit::Bytes header = {0x45, 0x00, 0x00, 0x73, 0x00, 0x00, 0x40, 0x00, 0x40, 0x11,
                        0x00, 0x00, 0xC0, 0xA8, 0x00, 0x01, 0xC0, 0xA8, 0x00, 0xC7};
  EXPECT_EQ(InternetChecksum(header), 0xB861);
  EXPECT_EQ(InternetChecksum(boardkit::Bytes{0x01}), 0xFEFF);  // the odd byte is a word's high byte
  EXPECT_EQ(InternetChecksum(boardkit::Bytes{}), 0xFFFF);
}

TEST(SnapIpv4Udp, HeadersAndChecksumsForEveryPayloadLength) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{1400}}) {
    UdpDatagram d;
    d.source = {10, 0, 6, 1};
    d.destination = IPV4_BROADCAST;
    d.sourcePort = 50000;
    d.destinationPort = 7;
    d.identification = 0x1234;
    for (std::size_t i = 0; i < length; ++i) d.payload.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    const boardkit::Bytes body = BuildSnapIpv4Udp(d);
    // The headers take 8 bytes of SNAP, 20 of IPv4 and 8 of UDP, so the slices below start at 8,
    // 28 and 36. A wrong size ends the test before they are read.
    ASSERT_EQ(body.size(), SNAP_IPV4_UDP_HEADER_BYTES + length) << length;
    EXPECT_EQ(boardkit::Bytes(body.begin(), body.begin() + 8), (boardkit::Bytes{0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00}));
    const std::span<const std::uint8_t> ip(body.data() + 8, 20);
    EXPECT_EQ(ip[0], 0x45);
    EXPECT_EQ(ip[2] << 8 | ip[3], 20 + 8 + static_cast<int>(length)) << length;
    EXPECT_EQ(ip[9], 17);  // UDP
    // Summed with its own checksum field in place, an intact header gives 0xFFFF, whose complement
    // is zero.
    EXPECT_EQ(InternetChecksum(ip), 0) << "IPv4 header checksum, length " << length;
    const std::span<const std::uint8_t> udp(body.data() + 28, 8 + length);
    EXPECT_EQ(udp[0] << 8 | udp[1], 50000);
    EXPECT_EQ(udp[2] << 8 | udp[3], 7);
    EXPECT_EQ(udp[4] << 8 | udp[5], 8 + static_cast<int>(length));
    EXPECT_NE(udp[6] << 8 | udp[7], 0) << "a UDP checksum of zero would mean none";
    // The receiver's check: the pseudo-header and the whole datagram sum to zero.
    const std::uint32_t pseudo = (10 << 8) + (6 << 8 | 1) + 0xFFFF + 0xFFFF + 17 + static_cast<std::uint32_t>(8 + length);
    EXPECT_EQ(InternetChecksum(udp, pseudo), 0) << "UDP checksum, length " << length;
    EXPECT_TRUE(std::equal(d.payload.begin(), d.payload.end(), body.begin() + 36));
  }
}

}  // namespace
}  // namespace boardsim
