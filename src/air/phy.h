// How a frame was sent: its physical layer's class and, for the classes that have them, the
// channel width, guard interval, modulation and coding scheme (MCS) and number of spatial streams,
// with the data rate they give. The board that knows the whole air reports one with every capture;
// the original board's captures are all DSSS at 20 MHz.
#pragma once

#include <cstdint>
#include <string_view>

namespace air {

// In the order the classes came: 802.11b, a/g, n, ac, ax.
enum class PhyClass : std::uint8_t {
  Dsss,  // 1, 2, 5.5 and 11 Mbit/s (DSSS and CCK)
  Ofdm,  // 6 to 54 Mbit/s (802.11a, and 802.11g's ERP-OFDM)
  Ht,    // 802.11n
  Vht,   // 802.11ac
  He,    // 802.11ax
};

inline constexpr PhyClass ALL_PHY_CLASSES[] = {PhyClass::Dsss, PhyClass::Ofdm, PhyClass::Ht, PhyClass::Vht,
                                               PhyClass::He};

// "DSSS", "OFDM", "HT", "VHT", "HE".
constexpr std::string_view PhyClassName(PhyClass phyClass) {
  switch (phyClass) {
    case PhyClass::Dsss: return "DSSS";
    case PhyClass::Ofdm: return "OFDM";
    case PhyClass::Ht: return "HT";
    case PhyClass::Vht: return "VHT";
    case PhyClass::He: return "HE";
  }
  return "";
}

// The width of the channel a frame occupies. 80+80 MHz is two 80 MHz segments apart: it carries
// as much as 160 MHz.
enum class ChannelWidth : std::uint8_t { MHz20, MHz40, MHz80, MHz160, MHz80Plus80 };

// 20, 40, 80, 160 (also for 80+80).
constexpr int WidthMhz(ChannelWidth width) {
  switch (width) {
    case ChannelWidth::MHz20: return 20;
    case ChannelWidth::MHz40: return 40;
    case ChannelWidth::MHz80: return 80;
    case ChannelWidth::MHz160:
    case ChannelWidth::MHz80Plus80: return 160;
  }
  return 20;
}

// The pause between OFDM symbols. HT and VHT have 800 ns and the short 400 ns; HE has 800, 1600
// and 3200 ns. DSSS has none and is given 800 ns, the value that means "normal".
enum class GuardInterval : std::uint8_t { Ns800, Ns400, Ns1600, Ns3200 };

constexpr int GuardNs(GuardInterval guard) {
  switch (guard) {
    case GuardInterval::Ns800: return 800;
    case GuardInterval::Ns400: return 400;
    case GuardInterval::Ns1600: return 1600;
    case GuardInterval::Ns3200: return 3200;
  }
  return 800;
}

struct Phy {
  PhyClass phyClass = PhyClass::Dsss;
  ChannelWidth width = ChannelWidth::MHz20;
  GuardInterval guard = GuardInterval::Ns800;
  // HT: 0 to 76, which also says the streams; VHT: 0 to 9; HE: 0 to 11. 0 for DSSS and OFDM.
  std::uint8_t mcs = 0;
  std::uint8_t streams = 1;  // spatial streams, 1 to 8 (HT: 1 to 4)
  // The data rate in units of 100 kbit/s (110 = 11 Mbit/s, 4333 = 433.3 Mbit/s); 0 when unknown.
  std::uint32_t rate100kbps = 0;
  friend constexpr bool operator==(const Phy&, const Phy&) = default;
};

}  // namespace air
