#include "model/announced_air.h"

namespace model {
namespace {

constexpr uint8_t ELEMENT_SUPPORTED_RATES = 1;
constexpr uint8_t ELEMENT_DS_PARAMETER_SET = 3;
constexpr uint8_t ELEMENT_HT_CAPABILITIES = 45;
constexpr uint8_t ELEMENT_EXTENDED_RATES = 50;
constexpr uint8_t ELEMENT_HT_OPERATION = 61;
constexpr uint8_t ELEMENT_VHT_CAPABILITIES = 191;
constexpr uint8_t ELEMENT_VHT_OPERATION = 192;
constexpr uint8_t ELEMENT_EXTENSION = 255;
constexpr uint8_t EXTENSION_HE_CAPABILITIES = 35;
constexpr uint8_t EXTENSION_HE_OPERATION = 36;

// HE Operation Parameters, 24 bits: which optional parts follow the fixed 6 bytes.
constexpr uint32_t HE_VHT_INFO_PRESENT = 1u << 14;
constexpr uint32_t HE_CO_HOSTED_BSS = 1u << 15;
constexpr uint32_t HE_6GHZ_INFO_PRESENT = 1u << 17;
constexpr size_t HE_OPERATION_FIXED_BYTES = 6;  // parameters, BSS colour, basic HE-MCS set

// Rates in 500 kbit/s; from 122 on the values name features a station must have, not rates.
constexpr uint8_t FIRST_MEMBERSHIP_SELECTOR = 122;
constexpr uint8_t DSSS_RATES_500K[] = {2, 4, 11, 22};

// The operation elements' own words for the width.
struct Operation {
  std::optional<int> primaryChannel;  // its number in the element's band
  air::ChannelWidth width = air::ChannelWidth::MHz20;
  int centreChannel = 0;  // the number of the width's centre on the band's raster
};

// What the walk finds, before band and channel are settled.
struct Found {
  std::optional<int> dsChannel;
  std::optional<Operation> ht;
  std::optional<Operation> vht;      // from the VHT Operation element or HE Operation's copy of it
  std::optional<Operation> sixGhz;   // HE Operation's 6 GHz Operation Information
  bool htCapabilities = false;
  bool vhtCapabilities = false;
  bool heCapabilities = false;
  bool dsssRates = false;
  bool ofdmRates = false;
};

Operation ReadHtOperation(const ByteReader& data) {
  Operation op;
  op.primaryChannel = data.U8(0);
  const uint8_t info = data.U8(1);
  const int secondaryOffset = info & 0x03;  // 1: above, 3: below
  const bool anyWidth = (info & 0x04) != 0;
  if (anyWidth && (secondaryOffset == 1 || secondaryOffset == 3)) {
    op.width = air::ChannelWidth::MHz40;
    op.centreChannel = *op.primaryChannel + (secondaryOffset == 1 ? 2 : -2);  // 10 MHz up or down
  }
  return op;
}

// VHT Operation Information: the width byte and the two centre frequency segments.
std::optional<Operation> ReadVhtOperationInfo(const ByteReader& info) {
  if (!info.Covers(0, 3)) return std::nullopt;
  const uint8_t width = info.U8(0), seg0 = info.U8(1), seg1 = info.U8(2);
  Operation op;
  switch (width) {
    case 0: return std::nullopt;  // 20 or 40 MHz: the HT Operation element says which
    case 1:
      if (seg1 == 0) {
        op.width = air::ChannelWidth::MHz80, op.centreChannel = seg0;
      } else if (seg1 - seg0 == 8 || seg0 - seg1 == 8) {
        op.width = air::ChannelWidth::MHz160, op.centreChannel = seg1;
      } else {
        op.width = air::ChannelWidth::MHz80Plus80, op.centreChannel = seg0;
      }
      return op;
    case 2: op.width = air::ChannelWidth::MHz160, op.centreChannel = seg0; return op;  // the older way to say 160
    case 3: op.width = air::ChannelWidth::MHz80Plus80, op.centreChannel = seg0; return op;
    default: return std::nullopt;
  }
}

// 6 GHz Operation Information: primary channel, control (width in bits 0-1), two segments.
std::optional<Operation> ReadSixGhzInfo(const ByteReader& info) {
  if (!info.Covers(0, 4)) return std::nullopt;
  Operation op;
  op.primaryChannel = info.U8(0);
  const uint8_t seg0 = info.U8(2), seg1 = info.U8(3);
  switch (info.U8(1) & 0x03) {
    case 0: op.width = air::ChannelWidth::MHz20; break;
    case 1: op.width = air::ChannelWidth::MHz40, op.centreChannel = seg0; break;
    case 2: op.width = air::ChannelWidth::MHz80, op.centreChannel = seg0; break;
    case 3:
      if (seg1 - seg0 == 8 || seg0 - seg1 == 8) {
        op.width = air::ChannelWidth::MHz160, op.centreChannel = seg1;
      } else {
        op.width = air::ChannelWidth::MHz80Plus80, op.centreChannel = seg0;
      }
      break;
  }
  return op;
}

void ReadHeOperation(const ByteReader& data, Found& found) {
  if (!data.Covers(0, HE_OPERATION_FIXED_BYTES)) return;
  const uint32_t parameters = data.U8(0) | data.U8(1) << 8 | static_cast<uint32_t>(data.U8(2)) << 16;
  size_t p = HE_OPERATION_FIXED_BYTES;
  if (parameters & HE_VHT_INFO_PRESENT) {
    if (auto vht = ReadVhtOperationInfo(data.Sub(p, 3)); vht && !found.vht) found.vht = vht;
    p += 3;
  }
  if (parameters & HE_CO_HOSTED_BSS) p += 1;
  if (parameters & HE_6GHZ_INFO_PRESENT) found.sixGhz = ReadSixGhzInfo(data.Sub(p, 5));
}

void ReadRates(const ByteReader& data, Found& found) {
  for (size_t i = 0; i < data.Size(); ++i) {
    const uint8_t rate = data.U8(i) & 0x7F;
    if (rate >= FIRST_MEMBERSHIP_SELECTOR) continue;
    bool dsss = false;
    for (const uint8_t d : DSSS_RATES_500K) dsss = dsss || rate == d;
    (dsss ? found.dsssRates : found.ofdmRates) = true;
  }
}

Found Walk(const ByteReader& elements) {
  Found found;
  size_t p = 0;
  while (elements.Covers(p, 2)) {
    const uint8_t id = elements.U8(p);
    const size_t length = elements.U8(p + 1);
    if (!elements.Covers(p + 2, length)) break;
    const ByteReader data = elements.Sub(p + 2, length);
    switch (id) {
      case ELEMENT_SUPPORTED_RATES:
      case ELEMENT_EXTENDED_RATES: ReadRates(data, found); break;
      case ELEMENT_DS_PARAMETER_SET:
        if (length >= 1) found.dsChannel = data.U8(0);
        break;
      case ELEMENT_HT_CAPABILITIES: found.htCapabilities = true; break;
      case ELEMENT_HT_OPERATION:
        if (length >= 2 && !found.ht) found.ht = ReadHtOperation(data);
        break;
      case ELEMENT_VHT_CAPABILITIES: found.vhtCapabilities = true; break;
      case ELEMENT_VHT_OPERATION:
        if (!found.vht) found.vht = ReadVhtOperationInfo(data);
        break;
      case ELEMENT_EXTENSION:
        if (length >= 1 && data.U8(0) == EXTENSION_HE_CAPABILITIES) found.heCapabilities = true;
        if (length >= 1 && data.U8(0) == EXTENSION_HE_OPERATION) ReadHeOperation(data.Sub(1, length - 1), found);
        break;
      default: break;
    }
    p += 2 + length;
  }
  return found;
}

// The frequency of channel number `number` on the raster of the primary's band. Centres of wide
// channels are numbers no 20 MHz channel has, so the plan knows only the primary; on every band
// the numbers are 5 MHz apart.
int RasterMhz(const air::Channel& primary, int number) {
  return air::CentreMhz(primary) + 5 * (number - primary.number);
}

// 2.4 GHz channel 14 and 6 GHz channel 2 stand apart from their bands' rasters, and are 20 MHz
// channels only.
bool StandsApart(const air::Channel& channel) {
  return channel == air::Channel{air::Band::GHz2_4, 14} || channel == air::Channel{air::Band::GHz6, 2};
}

// The primary 20 MHz must lie inside the width; an operation element that says otherwise is
// damaged or wrong and is not believed.
bool HoldsPrimary(air::ChannelWidth width, int centreMhz, int primaryMhz) {
  const int reach = width == air::ChannelWidth::MHz80Plus80 ? 30 : air::WidthMhz(width) / 2 - 10;
  return centreMhz - primaryMhz <= reach && primaryMhz - centreMhz <= reach;
}

// The width and its centre, from the first operation element that gives a believable one.
void SettleWidth(const Found& found, const std::optional<Operation>& sixGhz, AnnouncedAir& air) {
  const int primaryMhz = air::CentreMhz(*air.channel);
  air.width = air::ChannelWidth::MHz20;
  air.centreMhz = primaryMhz;
  auto take = [&](const Operation& op, int centreMhz) {
    if (!HoldsPrimary(op.width, centreMhz, primaryMhz)) return false;
    air.width = op.width;
    air.centreMhz = centreMhz;
    return true;
  };
  const air::Channel& primary = *air.channel;
  if (StandsApart(primary)) return;
  if (sixGhz) {
    if (sixGhz->width == air::ChannelWidth::MHz20 || take(*sixGhz, RasterMhz(primary, sixGhz->centreChannel))) return;
  }
  // VHT is a 5 GHz PHY; its operation element beside a 2.4 GHz channel is not one this reads.
  if (found.vht && primary.band != air::Band::GHz2_4 && take(*found.vht, RasterMhz(primary, found.vht->centreChannel)))
    return;
  if (found.ht && found.ht->width == air::ChannelWidth::MHz40) {
    static_cast<void>(take(*found.ht, RasterMhz(primary, found.ht->centreChannel)));
  }
}

WifiStandard StandardOf(const Found& found, std::optional<air::Band> band) {
  if (found.heCapabilities) return WifiStandard::Ax;
  if (found.vhtCapabilities && band != air::Band::GHz2_4) return WifiStandard::Ac;
  if (found.htCapabilities) return WifiStandard::N;
  if (band == air::Band::GHz2_4) return found.ofdmRates ? WifiStandard::G : WifiStandard::B;
  // Where the band is not known, DSSS rates can only be 2.4 GHz; OFDM rates alone are taken as
  // 5 GHz, and no rates at all as the original board's air.
  if (!band) return found.ofdmRates ? (found.dsssRates ? WifiStandard::G : WifiStandard::A) : WifiStandard::B;
  return WifiStandard::A;
}

}  // namespace

std::string_view WifiStandardName(WifiStandard standard) {
  switch (standard) {
    case WifiStandard::B: return "802.11b";
    case WifiStandard::A: return "802.11a";
    case WifiStandard::G: return "802.11g";
    case WifiStandard::N: return "802.11n";
    case WifiStandard::Ac: return "802.11ac";
    case WifiStandard::Ax: return "802.11ax";
  }
  return "";
}

AnnouncedAir ReadAnnouncedAir(const ByteReader& elements, int heardMhz) {
  const Found found = Walk(elements);
  const std::optional<air::Band> heardBand = air::BandAt(heardMhz);
  AnnouncedAir air;

  // 6 GHz Operation Information names a 6 GHz channel; it is believed where the frame was heard
  // on 6 GHz, or where that is not known.
  std::optional<Operation> sixGhz;
  if (found.sixGhz && found.sixGhz->primaryChannel && (!heardBand || heardBand == air::Band::GHz6)) {
    const air::Channel announced{air::Band::GHz6, *found.sixGhz->primaryChannel};
    if (air::Exists(announced)) air.channel = announced, sixGhz = found.sixGhz;
  }
  if (!air.channel) {
    std::optional<int> number = found.ht ? found.ht->primaryChannel : std::nullopt;
    if (!number) number = found.dsChannel;
    if (number) {
      // Unheard, a number above 14 can only be 5 GHz; 6 GHz is never guessed.
      const air::Band band = heardBand ? *heardBand : *number <= air::LAST_CHANNEL ? air::Band::GHz2_4 : air::Band::GHz5;
      if (air::Exists({band, *number})) air.channel = air::Channel{band, *number};
    }
  }
  if (!air.channel) air.channel = air::ChannelAt(heardMhz);

  air.standard = StandardOf(found, air.channel ? std::optional(air.channel->band) : heardBand);
  if (air.channel) SettleWidth(found, sixGhz, air);
  return air;
}

}  // namespace model
