// Radiotap to frequency and PHY, on real captures: the 2.4, 5 and 6 GHz files made on the kernel's
// simulated radios (tests/data/pcap/hwsim, HT, VHT at 20 and 40 MHz, OFDM beacons) and the
// third-party 2.4 GHz files with MCS fields. The expected values are tshark 4.0's reading of the
// same frames (radiotap.channel.freq, .mcs.*, .vht.*, .datarate, .vht.datarate.0). tshark
// multiplies its rounded one-stream rate by the streams, so its rate may differ from the rate
// tables' by 0.1 Mbit/s. No capture here has an HE field (the simulated radios' rate control
// picks no HE rates), so HE is checked on headers built here, as tshark reads them.
#include "boardkit/dot11/radiotap_phy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using air::ChannelWidth;
using air::GuardInterval;
using air::PhyClass;
using Bytes = std::vector<std::uint8_t>;

// The packets of a classic little-endian pcap file.
std::vector<Bytes> ReadPcap(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Bytes> packets;
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
  };
  if (file.size() < 24 || u32(0) != 0xA1B2C3D4u || u32(20) != 127) return packets;
  for (std::size_t at = 24; at + 16 <= file.size();) {
    const std::size_t length = u32(at + 8);
    if (at + 16 + length > file.size()) break;
    packets.emplace_back(file.begin() + static_cast<long>(at + 16), file.begin() + static_cast<long>(at + 16 + length));
    at += 16 + length;
  }
  return packets;
}

struct Row {
  const char* file;
  int frame;  // 1-based, as tshark numbers them
  int mhz;    // 0: no Channel field
  PhyClass phyClass;
  int mcs;
  int streams;
  int widthMhz;
  int guardNs;
  double tsharkMbps;
};

const Row ROWS[] = {
    // 5 GHz: OFDM beacons, VHT data of one to four streams at 20 and 40 MHz, both guard intervals.
    {"hwsim/a-44.pcap", 1, 5220, PhyClass::Ofdm, 0, 1, 20, 800, 6},
    {"hwsim/ac-36.pcap", 1, 5180, PhyClass::Ofdm, 0, 1, 20, 800, 6},
    {"hwsim/ac-36.pcap", 3, 5180, PhyClass::Vht, 1, 1, 20, 800, 13},
    {"hwsim/ac-36.pcap", 6, 5180, PhyClass::Vht, 8, 2, 20, 800, 156},
    {"hwsim/ac-36.pcap", 8, 5180, PhyClass::Vht, 9, 3, 20, 800, 260.1},
    {"hwsim/ac-36.pcap", 10, 5180, PhyClass::Vht, 0, 2, 20, 400, 14.4},
    {"hwsim/ac-36.pcap", 11, 5180, PhyClass::Vht, 8, 4, 20, 800, 312},
    {"hwsim/ac-36.pcap", 13, 5180, PhyClass::Vht, 8, 1, 20, 400, 86.7},
    {"hwsim/ac-36.pcap", 14, 5180, PhyClass::Vht, 0, 4, 20, 400, 28.8},
    {"hwsim/ax-157.pcap", 10, 5785, PhyClass::Vht, 0, 1, 40, 800, 13.5},
    {"hwsim/ax-157.pcap", 13, 5785, PhyClass::Vht, 9, 1, 40, 800, 180},
    {"hwsim/ax-157.pcap", 14, 5785, PhyClass::Vht, 0, 3, 40, 800, 40.5},
    // HT at 5 GHz, 20 and 40 MHz.
    {"hwsim/n-149.pcap", 4, 5745, PhyClass::Ht, 0, 1, 40, 800, 13.5},
    {"hwsim/n-149.pcap", 6, 5745, PhyClass::Ht, 0, 1, 20, 800, 6.5},
    {"hwsim/n-149.pcap", 9, 5745, PhyClass::Ht, 8, 2, 40, 400, 30},
    {"hwsim/n-149.pcap", 11, 5745, PhyClass::Ht, 3, 1, 20, 800, 26},
    // 6 GHz beacons.
    {"hwsim/6g-37.pcap", 1, 6135, PhyClass::Ofdm, 0, 1, 20, 800, 6},
    {"hwsim/6g-5.pcap", 1, 5975, PhyClass::Ofdm, 0, 1, 20, 800, 6},
    // 2.4 GHz: DSSS beacons, HT data.
    {"hwsim/ax-11.pcap", 1, 2462, PhyClass::Dsss, 0, 1, 20, 800, 1},
    {"hwsim/n-6.pcap", 1, 2437, PhyClass::Ht, 8, 2, 20, 800, 13},
    {"hwsim/n-6.pcap", 6, 2437, PhyClass::Ht, 11, 2, 20, 400, 57.7778},
    {"aircrack-ng_zn2i.pcap", 2, 2427, PhyClass::Ht, 2, 1, 20, 800, 19.5},
    {"aircrack-ng_zn2i.pcap", 12, 2427, PhyClass::Ht, 15, 2, 20, 800, 130},
    {"tcpdump_ieee802.11_exthdr.pcap", 3, 0, PhyClass::Dsss, 0, 1, 20, 800, 1},  // sent by the capturer
    {"tcpdump_ieee802.11_exthdr.pcap", 26, 2412, PhyClass::Ht, 11, 2, 20, 800, 52},
    {"tcpdump_ieee802.11_rx-stbc.pcap", 1, 2462, PhyClass::Ht, 7, 1, 40, 400, 150},
    {"tcpdump_ieee802.11_rx-stbc.pcap", 2, 2462, PhyClass::Ht, 7, 1, 40, 800, 135},
    {"ssid-logger_beacons.pcap", 13, 2452, PhyClass::Ofdm, 0, 1, 20, 800, 6},
};

TEST(RadiotapPhyTest, RealCapturesReadAsTsharkReadsThem) {
  for (const Row& row : ROWS) {
    const std::string where = std::string(row.file) + " frame " + std::to_string(row.frame);
    const auto packets = ReadPcap(std::string(KQ3_TESTDATA_DIR) + "/pcap/" + row.file);
    ASSERT_GE(packets.size(), static_cast<std::size_t>(row.frame)) << where;
    const auto air = boardkit::ReadRadiotapAir(packets[static_cast<std::size_t>(row.frame - 1)]);
    ASSERT_TRUE(air) << where << ": " << air.Reason();
    if (row.mhz == 0) {
      EXPECT_FALSE(air->frequencyMhz) << where;
    } else {
      EXPECT_EQ(air->frequencyMhz, row.mhz) << where;
    }
    ASSERT_TRUE(air->phy) << where;
    EXPECT_EQ(air->phy->phyClass, row.phyClass) << where;
    EXPECT_EQ(air->phy->mcs, row.mcs) << where;
    EXPECT_EQ(air->phy->streams, row.streams) << where;
    EXPECT_EQ(air::WidthMhz(air->phy->width), row.widthMhz) << where;
    EXPECT_EQ(air::GuardNs(air->phy->guard), row.guardNs) << where;
    EXPECT_NEAR(air->phy->rate100kbps / 10.0, row.tsharkMbps, 0.1001) << where;
  }
}

TEST(RadiotapPhyTest, EveryFrameOfTheSimulatedRadiosHasItsChannelAndPhy) {
  for (const char* file : {"a-44", "ac-36", "ax-11", "ax-157", "n-149", "n-6", "6g-37", "6g-5"}) {
    const auto packets = ReadPcap(std::string(KQ3_TESTDATA_DIR) + "/pcap/hwsim/" + file + ".pcap");
    ASSERT_FALSE(packets.empty()) << file;
    for (const Bytes& packet : packets) {
      const auto air = boardkit::ReadRadiotapAir(packet);
      ASSERT_TRUE(air) << file;
      EXPECT_TRUE(air->frequencyMhz) << file;
      ASSERT_TRUE(air->phy) << file;
      EXPECT_GT(air->phy->rate100kbps, 0u) << file;
    }
  }
}

// Channel (bit 3) and HE (bit 23) fields, as tshark reads them: data_3 MCS and STBC, data_5
// bandwidth/RU and GI, data_6 NSTS.
Bytes HeHeader(std::uint16_t mhz, std::uint16_t data3, std::uint16_t data5, std::uint16_t data6) {
  Bytes b = {0x00, 0x00, 24, 0x00, 0x08, 0x00, 0x80, 0x00};
  const std::uint16_t words[] = {mhz, 0x0140, 0x4220, 0x0002, data3, 0x0000, data5, data6};
  for (const std::uint16_t w : words) {
    b.push_back(static_cast<std::uint8_t>(w));
    b.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  return b;
}

TEST(RadiotapPhyTest, HeFieldsGiveMcsStreamsWidthAndGuard) {
  struct Case { const char* name; Bytes header; int mhz; int mcs; int streams; int widthMhz; int guardNs; double mbps; };
  const Case cases[] = {
      {"MCS 11, 2 streams, 80 MHz, 0.8 us", HeHeader(5180, 0x0B00, 0x0002, 0x0002), 5180, 11, 2, 80, 800, 1201.0},
      {"6 GHz, MCS 7, 20 MHz, 3.2 us", HeHeader(6135, 0x0700, 0x0020, 0x0001), 6135, 7, 1, 20, 3200, 73.1},
      {"STBC: 4 space-time streams are 2", HeHeader(5500, 0x8400, 0x0013, 0x0004), 5500, 4, 2, 160, 1600, 816.7},
      {"a 52-tone resource unit has no table rate", HeHeader(5180, 0x0500, 0x0005, 0x0001), 5180, 5, 1, 20, 800, 0},
  };
  for (const Case& c : cases) {
    const auto air = boardkit::ReadRadiotapAir(c.header);
    ASSERT_TRUE(air && air->phy) << c.name;
    EXPECT_EQ(air->frequencyMhz, c.mhz) << c.name;
    EXPECT_EQ(air->phy->phyClass, PhyClass::He) << c.name;
    EXPECT_EQ(air->phy->mcs, c.mcs) << c.name;
    EXPECT_EQ(air->phy->streams, c.streams) << c.name;
    EXPECT_EQ(air::WidthMhz(air->phy->width), c.widthMhz) << c.name;
    EXPECT_EQ(air::GuardNs(air->phy->guard), c.guardNs) << c.name;
    EXPECT_NEAR(air->phy->rate100kbps / 10.0, c.mbps, 0.05) << c.name;
  }
}

TEST(RadiotapPhyTest, BrokenHeadersAreRefusedAndShortFieldsLeftOut) {
  const Bytes good = HeHeader(5180, 0x0B00, 0x0002, 0x0002);
  struct Case { const char* name; Bytes header; std::string reason; };
  const Case cases[] = {
      {"shorter than its fixed part", Bytes(good.begin(), good.begin() + 7), "radiotap header of 7 bytes"},
      {"version 1", [&] { Bytes b = good; b[0] = 1; return b; }(), "radiotap version 1"},
      {"length past the bytes", [&] { Bytes b = good; b[2] = 40; return b; }(), "radiotap length 40 with 24 bytes"},
      {"length below the fixed part", [&] { Bytes b = good; b[2] = 4; return b; }(), "radiotap length 4 with 24 bytes"},
      {"present words past the length", {0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80},
       "radiotap present words run past its length"},
  };
  for (const Case& c : cases) {
    const auto air = boardkit::ReadRadiotapAir(c.header);
    EXPECT_FALSE(air) << c.name;
    EXPECT_EQ(air.Reason(), c.reason) << c.name;
  }
  // A header whose length cuts the HE field keeps the channel and has no PHY.
  Bytes cut = good;
  cut[2] = 20;
  const auto air = boardkit::ReadRadiotapAir(cut);
  ASSERT_TRUE(air);
  EXPECT_EQ(air->frequencyMhz, 5180);
  EXPECT_FALSE(air->phy);
}

}  // namespace
