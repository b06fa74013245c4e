// The air a beacon announces, on real beacons: 2.4 and 5 GHz ones of the kernel's simulated
// radios (tests/data/pcap/hwsim: 802.11n, a, ac at 80 MHz, n at 40 MHz, ax on 2.4, 5 and 6 GHz) and
// the third-party 2.4 GHz captures. The expected values are tshark 4.0's reading of the same
// beacons: wlan.ds.current_channel, wlan.ht.info.primarychannel, .secchanoffset and .chanwidth,
// wlan.vht.op.channelwidth, .channelcenter0 and .channelcenter1, the element numbers present
// (wlan.tag.number, wlan.ext_tag.number), wlan.ext_tag.he_operation.6ghz.* and the rates. The
// widths no capture has (160, 80+80) and broken elements are built here.
#include "model/announced_air.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using air::Band;
using air::ChannelWidth;
using model::WifiStandard;
using Bytes = std::vector<uint8_t>;

// The element area of packet `frame` (1-based) of a classic pcap file of radiotap packets: after
// the radiotap header, the 24-byte management header and the 12 fixed bytes, less the FCS.
Bytes BeaconElements(const std::string& file, int frame, bool fcs) {
  std::ifstream in(std::string(KQ3_TESTDATA_DIR) + "/pcap/" + file, std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  size_t at = 24;
  for (int n = 1; at + 16 <= bytes.size(); ++n) {
    const size_t length = u32(at + 8);
    if (n == frame && at + 16 + length <= bytes.size()) {
      const size_t packet = at + 16;
      const size_t radiotap = static_cast<size_t>(bytes[packet + 2] | bytes[packet + 3] << 8);
      const size_t begin = packet + radiotap + 24 + 12;
      const size_t end = packet + length - (fcs ? 4 : 0);
      if (begin > end) return {};
      return Bytes(bytes.begin() + static_cast<long>(begin), bytes.begin() + static_cast<long>(end));
    }
    at += 16 + length;
  }
  return {};
}

TEST(AnnouncedAirTest, RealBeaconsReadAsTsharkReadsThem) {
  struct Row {
    const char* file;
    int frame;
    bool fcs;
    int heardMhz;
    Band band;
    int channel;
    ChannelWidth width;
    int centreMhz;
    WifiStandard standard;
  };
  const Row rows[] = {
      // HT Capabilities and Operation, no secondary channel.
      {"hwsim/n-6.pcap", 2, false, 2437, Band::GHz2_4, 6, ChannelWidth::MHz20, 2437, WifiStandard::N},
      // HE Capabilities and Operation on 2.4 GHz, no VHT.
      {"hwsim/ax-11.pcap", 1, false, 2462, Band::GHz2_4, 11, ChannelWidth::MHz20, 2462, WifiStandard::Ax},
      // No HT: OFDM rates on 5 GHz.
      {"hwsim/a-44.pcap", 1, false, 5220, Band::GHz5, 44, ChannelWidth::MHz20, 5220, WifiStandard::A},
      // VHT Operation: width 1, centre segment 42.
      {"hwsim/ac-36.pcap", 1, false, 5180, Band::GHz5, 36, ChannelWidth::MHz80, 5210, WifiStandard::Ac},
      // HT Operation: secondary above, any width.
      {"hwsim/n-149.pcap", 1, false, 5745, Band::GHz5, 149, ChannelWidth::MHz40, 5755, WifiStandard::N},
      // HE with VHT Operation: width 1, centre segment 155.
      {"hwsim/ax-157.pcap", 1, false, 5785, Band::GHz5, 157, ChannelWidth::MHz80, 5775, WifiStandard::Ax},
      // 6 GHz Operation Information: 80 MHz with centre segment 39, then 20 MHz, on channel 37.
      {"hwsim/6g-37.pcap", 1, false, 6135, Band::GHz6, 37, ChannelWidth::MHz80, 6145, WifiStandard::Ax},
      {"hwsim/6g-37.pcap", 2, false, 6135, Band::GHz6, 37, ChannelWidth::MHz20, 6135, WifiStandard::Ax},
      // Unheard, the 6 GHz information still names the band (its DS Parameter Set says 37, no
      // 2.4 GHz channel).
      {"hwsim/6g-37.pcap", 1, false, 0, Band::GHz6, 37, ChannelWidth::MHz80, 6145, WifiStandard::Ax},
      {"hwsim/6g-5.pcap", 1, false, 5975, Band::GHz6, 5, ChannelWidth::MHz20, 5975, WifiStandard::Ax},
      // TP-LINK_AP_BB65E6: HT40 above channel 3.
      {"ssid-logger_beacons.pcap", 2, false, 2422, Band::GHz2_4, 3, ChannelWidth::MHz40, 2432, WifiStandard::N},
      // freebox_CNFEBO: no HT, DSSS and OFDM rates.
      {"ssid-logger_beacons.pcap", 3, false, 2462, Band::GHz2_4, 11, ChannelWidth::MHz20, 2462, WifiStandard::G},
      // APPH: channel 11 heard on channel 13; the element's channel wins.
      {"ssid-logger_beacons.pcap", 8, false, 2472, Band::GHz2_4, 11, ChannelWidth::MHz20, 2462, WifiStandard::N},
      // repeteur-Livebox-B0E0: any width allowed, but no secondary channel: 20 MHz.
      {"ssid-logger_beacons.pcap", 19, false, 2447, Band::GHz2_4, 6, ChannelWidth::MHz20, 2437, WifiStandard::N},
      // Wifi-Jurilor: no HT, DS channel 13 heard on 11.
      {"ssid-logger_beacons.pcap", 28, false, 2462, Band::GHz2_4, 13, ChannelWidth::MHz20, 2472, WifiStandard::G},
      // Lekonora: HT40 below channel 7, FCS at the end.
      {"aircrack-ng_test1.pcap", 21, true, 2437, Band::GHz2_4, 7, ChannelWidth::MHz40, 2432, WifiStandard::N},
      // waikato (2006): no HT.
      {"libtrace_10_packets_radiotap.pcap", 9, false, 2417, Band::GHz2_4, 2, ChannelWidth::MHz20, 2417, WifiStandard::G},
  };
  for (const Row& r : rows) {
    const std::string where = std::string(r.file) + " frame " + std::to_string(r.frame);
    const Bytes elements = BeaconElements(r.file, r.frame, r.fcs);
    ASSERT_FALSE(elements.empty()) << where;
    const auto air = model::ReadAnnouncedAir(model::ByteReader(elements.data(), elements.size()), r.heardMhz);
    ASSERT_TRUE(air.channel) << where;
    EXPECT_EQ(*air.channel, (air::Channel{r.band, r.channel})) << where;
    EXPECT_EQ(air::WidthMhz(air.width), air::WidthMhz(r.width)) << where;
    EXPECT_EQ(air.centreMhz, r.centreMhz) << where;
    EXPECT_EQ(model::WifiStandardName(air.standard), model::WifiStandardName(r.standard)) << where;
  }
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Element(uint8_t id, const Bytes& data) { return Bytes{id, static_cast<uint8_t>(data.size())} + data; }

const Bytes OFDM_RATES = Element(1, {0x8C, 0x12, 0x98, 0x24, 0xB0, 0x48, 0x60, 0x6C});
const Bytes HE_CAPABILITIES = Element(255, {35, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
// HE Operation with 6 GHz Operation Information (parameter bit 17): primary, control, two segments,
// minimum rate.
Bytes HeOperation6Ghz(uint8_t primary, uint8_t control, uint8_t seg0, uint8_t seg1) {
  return Element(255, {36, 0x00, 0x00, 0x02, 0x01, 0xFC, 0xFF, primary, control, seg0, seg1, 0x06});
}
Bytes HtOperation(uint8_t primary, uint8_t info) { return Element(61, Bytes{primary, info} + Bytes(20, 0)); }
Bytes VhtOperation(uint8_t width, uint8_t seg0, uint8_t seg1) { return Element(192, {width, seg0, seg1, 0xFC, 0xFF}); }
const Bytes HT_CAPABILITIES = Element(45, Bytes(26, 0));
const Bytes VHT_CAPABILITIES = Element(191, Bytes(12, 0));

TEST(AnnouncedAirTest, ElementsNoCaptureHasAreReadTheSameWay) {
  struct Case {
    const char* name;
    Bytes elements;
    int heardMhz;
    std::optional<air::Channel> channel;
    ChannelWidth width;
    int centreMhz;
    WifiStandard standard;
  };
  const Case cases[] = {
      {"6 GHz, 80 MHz", OFDM_RATES + HE_CAPABILITIES + HeOperation6Ghz(37, 0x02, 39, 0), 6135,
       air::Channel{Band::GHz6, 37}, ChannelWidth::MHz80, 6145, WifiStandard::Ax},
      {"6 GHz, where it was heard unknown", OFDM_RATES + HE_CAPABILITIES + HeOperation6Ghz(37, 0x02, 39, 0), 0,
       air::Channel{Band::GHz6, 37}, ChannelWidth::MHz80, 6145, WifiStandard::Ax},
      {"6 GHz, 160 MHz", HE_CAPABILITIES + HeOperation6Ghz(37, 0x03, 39, 47), 6135, air::Channel{Band::GHz6, 37},
       ChannelWidth::MHz160, 6185, WifiStandard::Ax},
      {"6 GHz, 20 MHz on channel 1", HE_CAPABILITIES + HeOperation6Ghz(1, 0x00, 1, 0), 5955,
       air::Channel{Band::GHz6, 1}, ChannelWidth::MHz20, 5955, WifiStandard::Ax},
      {"6 GHz channel 2 is 20 MHz whatever the element says", HE_CAPABILITIES + HeOperation6Ghz(2, 0x01, 3, 0), 5935,
       air::Channel{Band::GHz6, 2}, ChannelWidth::MHz20, 5935, WifiStandard::Ax},
      {"2.4 GHz channel 14 is 20 MHz whatever the element says", HT_CAPABILITIES + HtOperation(14, 0x07), 2484,
       air::Channel{Band::GHz2_4, 14}, ChannelWidth::MHz20, 2484, WifiStandard::N},
      {"6 GHz information heard on 5 GHz is not believed", HE_CAPABILITIES + HeOperation6Ghz(37, 0x02, 39, 0), 5180,
       air::Channel{Band::GHz5, 36}, ChannelWidth::MHz20, 5180, WifiStandard::Ax},
      {"VHT 160 MHz", HT_CAPABILITIES + HtOperation(36, 0x05) + VHT_CAPABILITIES + VhtOperation(1, 42, 50), 5180,
       air::Channel{Band::GHz5, 36}, ChannelWidth::MHz160, 5250, WifiStandard::Ac},
      {"VHT 160 MHz the older way", VHT_CAPABILITIES + HtOperation(36, 0x05) + VhtOperation(2, 50, 0), 5180,
       air::Channel{Band::GHz5, 36}, ChannelWidth::MHz160, 5250, WifiStandard::Ac},
      {"VHT 80+80 MHz", VHT_CAPABILITIES + HtOperation(36, 0x05) + VhtOperation(1, 42, 155), 5180,
       air::Channel{Band::GHz5, 36}, ChannelWidth::MHz80Plus80, 5210, WifiStandard::Ac},
      {"a VHT centre that does not hold the primary falls back to HT's 40 MHz",
       VHT_CAPABILITIES + HtOperation(36, 0x05) + VhtOperation(1, 106, 0), 5180, air::Channel{Band::GHz5, 36},
       ChannelWidth::MHz40, 5190, WifiStandard::Ac},
      {"VHT elements on 2.4 GHz are not 802.11ac",
       HT_CAPABILITIES + HtOperation(6, 0x00) + VHT_CAPABILITIES + VhtOperation(1, 42, 0), 2437,
       air::Channel{Band::GHz2_4, 6}, ChannelWidth::MHz20, 2437, WifiStandard::N},
      {"802.11b: DSSS rates only", Element(1, {0x82, 0x84, 0x8B, 0x96}) + Element(3, {1}), 2412,
       air::Channel{Band::GHz2_4, 1}, ChannelWidth::MHz20, 2412, WifiStandard::B},
      {"membership selectors are no rates", Element(1, {0x82, 0x84, 0xFF, 0xFE}) + Element(3, {1}), 2412,
       air::Channel{Band::GHz2_4, 1}, ChannelWidth::MHz20, 2412, WifiStandard::B},
      {"unheard, channel 36 is 5 GHz", HtOperation(36, 0x00) + HT_CAPABILITIES, 0, air::Channel{Band::GHz5, 36},
       ChannelWidth::MHz20, 5180, WifiStandard::N},
      {"a channel the band does not have gives way to where it was heard", HtOperation(200, 0x00), 5745,
       air::Channel{Band::GHz5, 149}, ChannelWidth::MHz20, 5745, WifiStandard::A},
      {"no channel anywhere", OFDM_RATES, 0, std::nullopt, ChannelWidth::MHz20, 0, WifiStandard::A},
      {"an element cut short ends the walk", Element(3, {6}) + Bytes{61, 22, 36, 0x05}, 2437,
       air::Channel{Band::GHz2_4, 6}, ChannelWidth::MHz20, 2437, WifiStandard::B},
      {"a too short HE Operation is not read", HE_CAPABILITIES + Element(255, {36, 0x00, 0x00, 0x02}), 6135,
       air::Channel{Band::GHz6, 37}, ChannelWidth::MHz20, 6135, WifiStandard::Ax},
  };
  for (const Case& c : cases) {
    const auto air = model::ReadAnnouncedAir(model::ByteReader(c.elements.data(), c.elements.size()), c.heardMhz);
    EXPECT_EQ(air.channel, c.channel) << c.name;
    EXPECT_EQ(air::WidthMhz(air.width), air::WidthMhz(c.width)) << c.name;
    EXPECT_EQ(air.width, c.width) << c.name;
    EXPECT_EQ(air.centreMhz, c.centreMhz) << c.name;
    EXPECT_EQ(model::WifiStandardName(air.standard), model::WifiStandardName(c.standard)) << c.name;
  }
  EXPECT_EQ(model::ReadAnnouncedAir(model::ByteReader(), 0), model::AnnouncedAir{});
}

}  // namespace
