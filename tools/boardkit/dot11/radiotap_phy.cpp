#include "boardkit/dot11/radiotap_phy.h"

#include "air/phy_rates.h"
#include "boardkit/dot11/radiotap.h"

namespace boardkit {

namespace {

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

air::ChannelWidth VhtWidth(std::uint8_t code) {
  if (code == 0) return air::ChannelWidth::MHz20;
  if (code <= 3) return air::ChannelWidth::MHz40;
  if (code <= 10) return air::ChannelWidth::MHz80;
  return air::ChannelWidth::MHz160;
}

std::optional<air::Phy> HePhy(std::span<const std::uint8_t> f) {
  const std::uint16_t data1 = U16(f, 0), data2 = U16(f, 2), data3 = U16(f, 4), data5 = U16(f, 8),
                      data6 = U16(f, 10);
  constexpr std::uint16_t DATA1_MCS_KNOWN = 0x0020, DATA1_STBC_KNOWN = 0x0200, DATA1_BW_KNOWN = 0x4000;
  constexpr std::uint16_t DATA2_GI_KNOWN = 0x0002;
  if (!(data1 & DATA1_MCS_KNOWN)) return std::nullopt;
  air::Phy phy;
  phy.phyClass = air::PhyClass::He;
  phy.mcs = static_cast<std::uint8_t>((data3 >> 8) & 0x0F);
  // Space-time streams; with STBC each stream is sent twice.
  const int spaceTimeStreams = data6 & 0x0F;
  const bool stbc = (data1 & DATA1_STBC_KNOWN) && (data3 & 0x8000);
  phy.streams = static_cast<std::uint8_t>(spaceTimeStreams == 0 ? 1 : stbc ? (spaceTimeStreams + 1) / 2 : spaceTimeStreams);
  bool wholeChannel = true;
  if (data1 & DATA1_BW_KNOWN) {
    switch (data5 & 0x0F) {
      case 0: phy.width = air::ChannelWidth::MHz20; break;
      case 1: phy.width = air::ChannelWidth::MHz40; break;
      case 2: phy.width = air::ChannelWidth::MHz80; break;
      case 3: phy.width = air::ChannelWidth::MHz160; break;
      default: wholeChannel = false; break;  // a resource unit of a multi-user frame
    }
  }
  if (data2 & DATA2_GI_KNOWN) {
    switch ((data5 >> 4) & 0x03) {
      case 1: phy.guard = air::GuardInterval::Ns1600; break;
      case 2: phy.guard = air::GuardInterval::Ns3200; break;
      default: phy.guard = air::GuardInterval::Ns800; break;
    }
  }
  phy.rate100kbps = wholeChannel ? air::HeRate(phy.mcs, phy.streams, phy.width, phy.guard).value_or(0) : 0;
  return phy;
}

std::optional<air::Phy> VhtPhy(std::span<const std::uint8_t> f) {
  const std::uint16_t known = U16(f, 0);
  const std::uint8_t flags = f[2], bandwidth = f[3], user0 = f[4];
  constexpr std::uint16_t KNOWN_GI = 0x0004, KNOWN_BANDWIDTH = 0x0040;
  const int streams = user0 & 0x0F;
  if (streams == 0) return std::nullopt;  // no single user in the first place
  air::Phy phy;
  phy.phyClass = air::PhyClass::Vht;
  phy.mcs = static_cast<std::uint8_t>(user0 >> 4);
  phy.streams = static_cast<std::uint8_t>(streams);
  if (known & KNOWN_BANDWIDTH) phy.width = VhtWidth(bandwidth & 0x1F);
  if ((known & KNOWN_GI) && (flags & 0x04)) phy.guard = air::GuardInterval::Ns400;
  phy.rate100kbps = air::VhtRate(phy.mcs, phy.streams, phy.width, phy.guard).value_or(0);
  return phy;
}

std::optional<air::Phy> HtPhy(std::span<const std::uint8_t> f) {
  const std::uint8_t known = f[0], flags = f[1], mcs = f[2];
  constexpr std::uint8_t KNOWN_BANDWIDTH = 0x01, KNOWN_MCS = 0x02, KNOWN_GI = 0x04;
  if (!(known & KNOWN_MCS)) return std::nullopt;
  air::Phy phy;
  phy.phyClass = air::PhyClass::Ht;
  phy.mcs = mcs;
  phy.streams = static_cast<std::uint8_t>(air::HtStreams(mcs) == 0 ? 1 : air::HtStreams(mcs));
  // Bandwidth 1 is 40 MHz; 0 and the 20 MHz halves of a 40 MHz channel (2, 3) are 20.
  if ((known & KNOWN_BANDWIDTH) && (flags & 0x03) == 1) phy.width = air::ChannelWidth::MHz40;
  if ((known & KNOWN_GI) && (flags & 0x04)) phy.guard = air::GuardInterval::Ns400;
  phy.rate100kbps = air::HtRate(phy.mcs, phy.width, phy.guard).value_or(0);
  return phy;
}

std::optional<air::Phy> LegacyPhy(std::uint8_t rate500kbps, std::optional<std::uint16_t> channelFlags) {
  constexpr std::uint16_t CHANNEL_CCK = 0x0020, CHANNEL_OFDM = 0x0040;
  air::Phy phy;
  phy.rate100kbps = static_cast<std::uint32_t>(rate500kbps) * 5;
  if (const auto phyClass = air::LegacyPhyClass(phy.rate100kbps)) {
    phy.phyClass = *phyClass;
  } else if (channelFlags && (*channelFlags & CHANNEL_OFDM) && !(*channelFlags & CHANNEL_CCK)) {
    phy.phyClass = air::PhyClass::Ofdm;  // a rate of neither table, on a channel that is OFDM only
  }
  return phy;
}

}  // namespace

sys::Result<RadiotapAir> ReadRadiotapAir(std::span<const std::uint8_t> header) {
  // Where the fields read here begin; the first of each kind counts.
  std::optional<std::size_t> rate, channel, mcs, vht, he;
  const auto length = WalkRadiotapFields(header, [&](int field, std::size_t offset) {
    std::optional<std::size_t>* place = field == RADIOTAP_RATE      ? &rate
                                        : field == RADIOTAP_CHANNEL ? &channel
                                        : field == RADIOTAP_MCS     ? &mcs
                                        : field == RADIOTAP_VHT     ? &vht
                                        : field == RADIOTAP_HE      ? &he
                                                                    : nullptr;
    if (place && !*place) *place = offset;
  });
  if (!length) return sys::Failure(length.Reason());
  const std::span<const std::uint8_t> bytes = header.first(*length);
  auto field = [&](std::size_t at, int kind) { return bytes.subspan(at, RadiotapFieldSize(kind)); };

  RadiotapAir air;
  std::optional<std::uint16_t> channelFlags;
  if (channel) {
    air.frequencyMhz = U16(bytes, *channel);
    channelFlags = U16(bytes, *channel + 2);
  }
  if (he) air.phy = HePhy(field(*he, RADIOTAP_HE));
  if (!air.phy && vht) air.phy = VhtPhy(field(*vht, RADIOTAP_VHT));
  if (!air.phy && mcs) air.phy = HtPhy(field(*mcs, RADIOTAP_MCS));
  if (!air.phy && rate) air.phy = LegacyPhy(bytes[*rate], channelFlags);
  return air;
}

}  // namespace boardkit
