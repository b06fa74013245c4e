#include "boardkit/dot11/radiotap_phy.h"

#include <array>

#include "air/phy_rates.h"

namespace boardkit {

namespace {

constexpr std::size_t FIXED_BYTES = 8;  // version, pad, length, the first present word
constexpr std::uint32_t PRESENT_EXTENDED = 1u << 31;

enum Field : unsigned {
  FIELD_RATE = 2,
  FIELD_CHANNEL = 3,
  FIELD_MCS = 19,
  FIELD_VHT = 21,
  FIELD_HE = 23,
};

struct FieldShape {
  std::uint8_t align;
  std::uint8_t size;
};

// Alignment and size of the fields of the first present word, bits 0 to 27.
constexpr std::array<FieldShape, 28> FIELD_SHAPES = {{
    {8, 8},   // 0 TSFT
    {1, 1},   // 1 Flags
    {1, 1},   // 2 Rate
    {2, 4},   // 3 Channel
    {2, 2},   // 4 FHSS
    {1, 1},   // 5 dBm antenna signal
    {1, 1},   // 6 dBm antenna noise
    {2, 2},   // 7 Lock quality
    {2, 2},   // 8 TX attenuation
    {2, 2},   // 9 dB TX attenuation
    {1, 1},   // 10 dBm TX power
    {1, 1},   // 11 Antenna
    {1, 1},   // 12 dB antenna signal
    {1, 1},   // 13 dB antenna noise
    {2, 2},   // 14 RX flags
    {2, 2},   // 15 TX flags
    {1, 1},   // 16 RTS retries
    {1, 1},   // 17 data retries
    {4, 8},   // 18 XChannel
    {1, 3},   // 19 MCS
    {4, 8},   // 20 A-MPDU status
    {2, 12},  // 21 VHT
    {8, 12},  // 22 timestamp
    {2, 12},  // 23 HE
    {2, 12},  // 24 HE-MU
    {2, 6},   // 25 HE-MU other user
    {1, 1},   // 26 zero-length PSDU
    {2, 4},   // 27 L-SIG
}};

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

// Where each wanted field's bytes begin in the header; absent when the header lacks it.
struct FieldPlaces {
  std::array<std::optional<std::size_t>, FIELD_SHAPES.size()> at;
};

FieldPlaces PlaceFields(std::span<const std::uint8_t> header, std::uint32_t present, std::size_t dataStart) {
  FieldPlaces places;
  std::size_t offset = dataStart;
  for (unsigned bit = 0; bit < FIELD_SHAPES.size(); ++bit) {
    if (!(present & (1u << bit))) continue;
    const FieldShape shape = FIELD_SHAPES[bit];
    offset = (offset + shape.align - 1) / shape.align * shape.align;  // aligned to the header's start
    if (offset + shape.size > header.size()) break;
    places.at[bit] = offset;
    offset += shape.size;
  }
  // Bits 28 on (TLVs, namespaces, the next present word) have their bytes after all of these.
  return places;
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
  if (header.size() < FIXED_BYTES) return sys::Failure("radiotap header of " + std::to_string(header.size()) + " bytes");
  if (header[0] != 0) return sys::Failure("radiotap version " + std::to_string(header[0]));
  const std::size_t length = U16(header, 2);
  if (length < FIXED_BYTES || length > header.size())
    return sys::Failure("radiotap length " + std::to_string(length) + " with " + std::to_string(header.size()) + " bytes");
  const std::span<const std::uint8_t> bytes = header.first(length);

  // The fields begin after the last present word; every word but the last has bit 31 set.
  const std::uint32_t present = U32(bytes, 4);
  std::size_t dataStart = FIXED_BYTES;
  for (std::uint32_t word = present; word & PRESENT_EXTENDED; dataStart += 4) {
    if (dataStart + 4 > bytes.size()) return sys::Failure("radiotap present words run past its length");
    word = U32(bytes, dataStart);
  }

  const FieldPlaces places = PlaceFields(bytes, present, dataStart);
  RadiotapAir air;
  std::optional<std::uint16_t> channelFlags;
  if (const auto at = places.at[FIELD_CHANNEL]) {
    air.frequencyMhz = U16(bytes, *at);
    channelFlags = U16(bytes, *at + 2);
  }
  auto field = [&](unsigned bit) { return bytes.subspan(*places.at[bit], FIELD_SHAPES[bit].size); };
  if (places.at[FIELD_HE]) air.phy = HePhy(field(FIELD_HE));
  if (!air.phy && places.at[FIELD_VHT]) air.phy = VhtPhy(field(FIELD_VHT));
  if (!air.phy && places.at[FIELD_MCS]) air.phy = HtPhy(field(FIELD_MCS));
  if (!air.phy && places.at[FIELD_RATE]) air.phy = LegacyPhy(bytes[*places.at[FIELD_RATE]], channelFlags);
  return air;
}

}  // namespace boardkit
