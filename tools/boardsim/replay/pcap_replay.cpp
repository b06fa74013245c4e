/*
 * Reads a capture record by record with libpcap and builds one ReplayFrame from each record that
 * ReadCapturedPacket accepts. The path version only opens the file; the stream version does the
 * rest and closes the stream on every way out. One SimRandom and one current channel run through
 * the whole loop, so what a frame gets can depend on the frames before it.
 */
#include "boardsim/replay/pcap_replay.h"

#include <pcap/pcap.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "air/channel_plan.h"
#include "boardkit/dot11/captured_packet.h"
#include "boardkit/dot11/plcp.h"
#include "boardkit/wire/message_types.h"
#include "boardsim/scene/correlation_profile.h"
#include "boardsim/sim/sim_random.h"

namespace boardsim {
namespace {

constexpr std::size_t MAX_MPDU_BYTES = boardkit::CAPTURE_MAX_FRAME_BYTES - boardkit::PLCP_HEADER_BYTES;
// Without a measured level (plain 802.11 files) the board reports a middling one.
constexpr double UNKNOWN_LEVEL_DBM = -60.0;
constexpr double REPLAY_NOISE_FLOOR_DBM = -96.0;

struct PcapCloser {
  void operator()(pcap_t* p) const { pcap_close(p); }
};

}  // namespace

PcapLoad LoadPcapReplay(const std::string& path, std::uint64_t seed) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (!stream) return sys::Failure(path + ": cannot be read as a capture (" + std::strerror(errno) + ")");
  return LoadPcapReplayFromStream(stream, path, seed);
}

PcapLoad LoadPcapReplayFromStream(std::FILE* stream, const std::string& path, std::uint64_t seed) {
  char errbuf[PCAP_ERRBUF_SIZE] = {};
  std::unique_ptr<pcap_t, PcapCloser> pcap(pcap_fopen_offline(stream, errbuf));
  if (!pcap) {
    std::fclose(stream);  // libpcap closes it only when it takes it
    return sys::Failure(path + ": cannot be read as a capture (" + errbuf + ")");
  }
  const int linkType = pcap_datalink(pcap.get());
  if (linkType != boardkit::LINKTYPE_IEEE802_11_RADIOTAP && linkType != boardkit::LINKTYPE_IEEE802_11) {
    return sys::Failure(path + ": link type " + std::to_string(linkType) +
                        " is not 802.11 (105) or 802.11 with radiotap (127)");
  }

  SimRandom random(seed);
  PcapReplay replay;
  // Carried from frame to frame: one that names no channel takes the last one named, so 6, none,
  // 11 gives 6, 6, 11.
  int channel = air::FIRST_CHANNEL;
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
    // Set before the skip test, so a skipped first record still marks time zero: with that one at
    // 10.0 s, a frame at 10.25 s gets 250 ms.
    if (!firstTime) firstTime = time;

    const std::optional<boardkit::CapturedPacket> packet = boardkit::ReadCapturedPacket(linkType, data, header->caplen, header->len);
    if (!packet) {
      ++replay.skipped;
      continue;
    }
    if (packet->channel) channel = *packet->channel;
    const double level = packet->levelDbm.value_or(UNKNOWN_LEVEL_DBM);

    ReplayFrame f;
    f.at = static_cast<boardkit::SimMillis>((time - *firstTime) * 1000.0);
    f.header.channel = static_cast<std::uint8_t>(channel);
    f.header.rssiDbm = boardkit::ClampRssi(level);
    // Uses the level before clamping; an unknown one gives -60 + 96 = 36 dB.
    f.header.profile = MakeCorrelationProfile({}, level - REPLAY_NOISE_FLOOR_DBM, random);
    f.header.frameValid = packet->valid;
    // The cut leaves room for the PLCP header within CAPTURE_MAX_FRAME_BYTES. libpcap's data lasts
    // only until the next read, so the frame must hold its own bytes.
    f.frame = boardkit::WithPlcpHeader(packet->plcpSignal,
                             boardkit::Bytes(packet->mpdu, packet->mpdu + std::min(packet->mpduSize, MAX_MPDU_BYTES)));
    f.beacon = packet->beacon;
    replay.frames.push_back(std::move(f));
  }
  return replay;
}

}  // namespace boardsim
