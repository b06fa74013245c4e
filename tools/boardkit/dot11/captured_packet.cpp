#include "boardkit/dot11/captured_packet.h"

#include "air/channel_plan.h"
#include "boardkit/dot11/crc32.h"
#include "boardkit/dot11/plcp.h"
#include "boardkit/dot11/radiotap.h"
#include "platform/sys/byte_reader.h"

namespace boardkit {
namespace {

constexpr std::size_t MIN_MPDU_BYTES = 10;  // an ACK: the shortest 802.11 frame
constexpr std::size_t FIRST_ELEMENT_OFFSET = 36;  // after the MAC header and the fixed fields
constexpr std::uint8_t ELEMENT_DS_PARAMETER = 3;

bool IsBeacon(const std::uint8_t* mpdu) { return (mpdu[0] & 0x0C) == 0x00 && (mpdu[0] >> 4) == 8; }

bool CarriesElements(const std::uint8_t* mpdu) {
  const int type = (mpdu[0] >> 2) & 3;
  const int subtype = mpdu[0] >> 4;
  return type == 0 && (subtype == 5 || subtype == 8);  // probe response, beacon
}

// The DS Parameter Set of a beacon or probe response: the channel of a plain 802.11 file.
std::optional<int> AnnouncedChannel(const std::uint8_t* mpdu, std::size_t size) {
  if (!CarriesElements(mpdu)) return std::nullopt;
  const sys::ByteReader r(mpdu, size);
  for (std::size_t p = FIRST_ELEMENT_OFFSET; r.Covers(p, 2);) {
    const std::uint8_t id = r.U8(p);
    const std::uint8_t len = r.U8(p + 1);
    if (id == ELEMENT_DS_PARAMETER && len >= 1 && r.Covers(p + 2, 1)) return r.U8(p + 2);
    p += 2 + len;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> ChannelOfFrequency(unsigned mhz) {
  const std::optional<air::Channel> channel = air::ChannelAt(static_cast<int>(mhz));
  if (!channel || channel->band != air::Band::GHz2_4) return std::nullopt;
  return channel->number;
}

std::optional<CapturedPacket> ReadCapturedPacket(int linkType, const std::uint8_t* data, std::size_t capturedBytes,
                                                 std::size_t wireBytes) {
  RadiotapInfo radio;
  if (linkType == LINKTYPE_IEEE802_11_RADIOTAP) {
    const std::optional<RadiotapInfo> parsed = ParseRadiotap(data, capturedBytes);
    if (!parsed || parsed->transmitted) return std::nullopt;
    radio = *parsed;
  } else if (linkType != LINKTYPE_IEEE802_11) {
    return std::nullopt;
  }
  CapturedPacket p;
  p.mpdu = data + radio.headerLength;
  p.mpduSize = capturedBytes - radio.headerLength;
  p.valid = !(radio.flags & RADIOTAP_FLAG_BAD_FCS) && capturedBytes == wireBytes;
  if (radio.flags & RADIOTAP_FLAG_FCS_AT_END) {
    if (p.mpduSize < FCS_BYTES + MIN_MPDU_BYTES) return std::nullopt;
    p.mpduSize -= FCS_BYTES;
    const sys::ByteReader fcs(p.mpdu + p.mpduSize, FCS_BYTES);
    // The board checks the FCS itself; a wrong one is a damaged frame whatever the flag says.
    if (p.valid && Crc32(p.mpdu, p.mpduSize) != fcs.U32Le(0)) p.valid = false;
  }
  if (p.mpduSize < MIN_MPDU_BYTES) return std::nullopt;

  p.frequencyMhz = radio.frequencyMhz;
  if (radio.frequencyMhz) {
    p.channel = ChannelOfFrequency(*radio.frequencyMhz);
  } else if (linkType == LINKTYPE_IEEE802_11) {
    if (std::optional<int> c = AnnouncedChannel(p.mpdu, p.mpduSize); c && air::IsChannel(*c)) p.channel = *c;
  }
  if (radio.antennaSignalDbm) p.levelDbm = *radio.antennaSignalDbm;
  // The Rate field counts 500 kbit/s; SIGNAL counts 100 kbit/s. Without a Rate field (MCS
  // frames) the rate is none of the 802.11b ones, and SIGNAL 0 says so.
  p.plcpSignal = radio.rate500kbps ? PlcpSignalFor100kbps(*radio.rate500kbps * 5u) : 0;
  p.beacon = IsBeacon(p.mpdu);
  return p;
}

}  // namespace boardkit
