#include "replay/pcap_replay.h"

#include <pcap/pcap.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "dot11/plcp.h"
#include "replay/byte_reader.h"
#include "replay/crc32.h"
#include "replay/radiotap.h"
#include "scene/correlation_profile.h"
#include "sim/sim_random.h"
#include "wire/message_types.h"

namespace boardsim {
namespace {

constexpr int LINKTYPE_IEEE802_11 = 105;
constexpr int LINKTYPE_IEEE802_11_RADIOTAP = 127;
constexpr std::size_t MIN_MPDU_BYTES = 10;  // an ACK: the shortest 802.11 frame
constexpr std::size_t MAX_MPDU_BYTES = CAPTURE_MAX_FRAME_BYTES - PLCP_HEADER_BYTES;
// Without a measured level (plain 802.11 files) the board reports a middling one.
constexpr double UNKNOWN_LEVEL_DBM = -60.0;
constexpr double REPLAY_NOISE_FLOOR_DBM = -96.0;
constexpr std::size_t FIRST_ELEMENT_OFFSET = 36;  // after the MAC header and the fixed fields
constexpr std::uint8_t ELEMENT_DS_PARAMETER = 3;

struct PcapCloser {
  void operator()(pcap_t* p) const { pcap_close(p); }
};

bool IsBeacon(const std::uint8_t* mpdu) { return (mpdu[0] & 0x0C) == 0x00 && (mpdu[0] >> 4) == 8; }

bool CarriesElements(const std::uint8_t* mpdu) {
  const int type = (mpdu[0] >> 2) & 3;
  const int subtype = mpdu[0] >> 4;
  return type == 0 && (subtype == 5 || subtype == 8);  // probe response, beacon
}

// The DS Parameter Set of a beacon or probe response: the channel of a plain 802.11 file.
std::optional<int> AnnouncedChannel(const std::uint8_t* mpdu, std::size_t size) {
  if (!CarriesElements(mpdu)) return std::nullopt;
  const ByteReader r(mpdu, size);
  for (std::size_t p = FIRST_ELEMENT_OFFSET; r.Has(p, 2);) {
    const std::uint8_t id = *r.U8(p);
    const std::uint8_t len = *r.U8(p + 1);
    if (id == ELEMENT_DS_PARAMETER && len >= 1 && r.Has(p + 2, 1)) return *r.U8(p + 2);
    p += 2 + len;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> ChannelOfFrequency(unsigned mhz) {
  if (mhz == 2484) return 14;
  if (mhz >= 2412 && mhz <= 2472 && (mhz - 2407) % 5 == 0) return static_cast<int>((mhz - 2407) / 5);
  return std::nullopt;
}

PcapLoad LoadPcapReplay(const std::string& path, std::uint64_t seed) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (!stream) return {std::nullopt, path + ": cannot be read as a capture (" + std::strerror(errno) + ")"};
  return LoadPcapReplayFromStream(stream, path, seed);
}

PcapLoad LoadPcapReplayFromStream(std::FILE* stream, const std::string& path, std::uint64_t seed) {
  char errbuf[PCAP_ERRBUF_SIZE] = {};
  std::unique_ptr<pcap_t, PcapCloser> pcap(pcap_fopen_offline(stream, errbuf));
  if (!pcap) {
    std::fclose(stream);  // libpcap closes it only when it takes it
    return {std::nullopt, path + ": cannot be read as a capture (" + errbuf + ")"};
  }
  const int linkType = pcap_datalink(pcap.get());
  if (linkType != LINKTYPE_IEEE802_11_RADIOTAP && linkType != LINKTYPE_IEEE802_11) {
    return {std::nullopt, path + ": link type " + std::to_string(linkType) +
                              " is not 802.11 (105) or 802.11 with radiotap (127)"};
  }

  SimRandom random(seed);
  PcapReplay replay;
  int channel = FIRST_CHANNEL;
  std::optional<double> firstTime;
  for (;;) {
    pcap_pkthdr* header = nullptr;
    const std::uint8_t* data = nullptr;
    const int got = pcap_next_ex(pcap.get(), &header, &data);
    if (got == PCAP_ERROR_BREAK) break;  // the end of the file
    if (got != 1) {
      replay.warning = path + ": stops early after " + std::to_string(replay.frames.size() + replay.skipped) +
                       " frames (" + pcap_geterr(pcap.get()) + "); replaying those";
      break;
    }
    const double time = static_cast<double>(header->ts.tv_sec) + static_cast<double>(header->ts.tv_usec) * 1e-6;
    if (!firstTime) firstTime = time;

    std::size_t size = header->caplen;
    RadiotapInfo radio;
    if (linkType == LINKTYPE_IEEE802_11_RADIOTAP) {
      const std::optional<RadiotapInfo> parsed = ParseRadiotap(data, size);
      if (!parsed || parsed->transmitted) {
        ++replay.skipped;
        continue;
      }
      radio = *parsed;
    }
    const std::uint8_t* mpdu = data + radio.headerLength;
    std::size_t mpduSize = size - radio.headerLength;
    bool valid = !(radio.flags & RADIOTAP_FLAG_BAD_FCS) && header->caplen == header->len;
    if (radio.flags & RADIOTAP_FLAG_FCS_AT_END) {
      if (mpduSize < FCS_BYTES + MIN_MPDU_BYTES) {
        ++replay.skipped;
        continue;
      }
      mpduSize -= FCS_BYTES;
      const ByteReader fcs(mpdu + mpduSize, FCS_BYTES);
      // The board checks the FCS itself; a wrong one is a damaged frame whatever the flag says.
      if (valid && Crc32(mpdu, mpduSize) != *fcs.U32Le(0)) valid = false;
    }
    if (mpduSize < MIN_MPDU_BYTES) {
      ++replay.skipped;
      continue;
    }

    if (radio.frequencyMhz) {
      if (std::optional<int> c = ChannelOfFrequency(*radio.frequencyMhz)) channel = *c;
    } else if (linkType == LINKTYPE_IEEE802_11) {
      if (std::optional<int> c = AnnouncedChannel(mpdu, mpduSize); c && IsChannel(*c)) channel = *c;
    }
    const double level = radio.antennaSignalDbm ? *radio.antennaSignalDbm : UNKNOWN_LEVEL_DBM;
    // The Rate field counts 500 kbit/s; SIGNAL counts 100 kbit/s. Without a Rate field (MCS
    // frames) the rate is none of the 802.11b ones, and SIGNAL 0 says so.
    const std::uint8_t signal = radio.rate500kbps ? PlcpSignalFor100kbps(*radio.rate500kbps * 5u) : 0;

    ReplayFrame f;
    f.at = static_cast<SimMillis>((time - *firstTime) * 1000.0);
    f.header.channel = static_cast<std::uint8_t>(channel);
    f.header.rssiDbm = ClampRssi(level);
    f.header.frameValid = valid;
    f.header.profile = MakeCorrelationProfile({}, level - REPLAY_NOISE_FLOOR_DBM, random);
    f.frame = WithPlcpHeader(signal, Bytes(mpdu, mpdu + std::min(mpduSize, MAX_MPDU_BYTES)));
    f.beacon = IsBeacon(mpdu);
    replay.frames.push_back(std::move(f));
  }
  return {std::move(replay), ""};
}

}  // namespace boardsim
