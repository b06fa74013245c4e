/*
 * Invents the frames that the scene's transmitters would send during a window and keeps those the
 * board can decode. Heard goes through the transmitters, and AddBeacons, AddData and AddManagement
 * pick times and contents; each frame then passes through Hear, which settles its level, its
 * damage and whether it is received at all. Sequence numbers, clocks and beacon phases live in
 * memory_, matched to the scene's transmitters by position, so that list must not change after
 * construction. The random source is shared with the caller, so adding or reordering a draw
 * changes what follows.
 */
#include "boardsim/engine/traffic_generator.h"

#include <algorithm>
#include <cmath>

#include "boardkit/dot11/plcp.h"
#include "boardsim/frames/frame_builder.h"
#include "boardsim/frames/udp_datagram.h"
#include "boardsim/scene/correlation_profile.h"

namespace boardsim {
namespace {

// An 802.11 time unit is 1024 microseconds, so a beacon interval of 100 units is 102.4 ms.
constexpr double TIME_UNIT_MS = 1.024;
constexpr double FADING_SIGMA_DB = 1.5;
constexpr double PROBE_PER_SECOND = 0.05;
constexpr double AUTHENTICATION_PER_SECOND = 0.02;
constexpr double DEAUTHENTICATION_PER_SECOND = 0.01;
constexpr double ACK_CAUGHT_SHARE = 0.3;       // the board catches an ACK after this share of data frames
constexpr double RTS_SHARE_OF_LONG_FRAMES = 0.3;
constexpr std::size_t RTS_THRESHOLD_BYTES = 1000;
constexpr std::size_t MIN_DATA_BYTES = 40;
constexpr std::size_t MAX_DATA_BYTES = 2300;
constexpr std::size_t MAC_HEADER_BYTES = 24;
constexpr std::size_t FIRST_BODY_BYTE = boardkit::PLCP_HEADER_BYTES + MAC_HEADER_BYTES;
constexpr std::uint16_t DEAUTH_REASON_LEAVING = 3;
// Open networks' datagrams go to the echo port from an ephemeral one.
constexpr std::uint16_t UDP_ECHO_PORT = 7;
constexpr std::uint16_t FIRST_EPHEMERAL_PORT = 49152;
constexpr std::uint32_t EPHEMERAL_PORTS = 16384;

// Each radio's host has a private address made from its MAC; the broadcast MAC is the broadcast
// address.
Ipv4Address HostAddress(const MacAddress& mac) {
  if (mac == BROADCAST_ADDRESS) return IPV4_BROADCAST;
  return {10, mac[3], mac[4], mac[5]};
}

std::uint8_t ManagementSignal() { return boardkit::PlcpSignal(boardkit::Dot11bRate::Mbps1); }

}  // namespace

TrafficGenerator::TrafficGenerator(const RadioScene& scene, SimRandom& random) : scene_(scene), random_(random) {
  memory_.resize(scene_.Transmitters().size());
  for (Memory& m : memory_) {
    // Drawn per transmitter so that networks look unrelated: a 12-bit sequence number, an uptime
    // of 1 to 240 hours in microseconds, and a phase that keeps access points from beaconing in
    // step.
    m.sequence = static_cast<std::uint16_t>(random_.Below(4096));
    m.tsfOffsetUs = 3600ull * 1000000ull * (1 + random_.Below(240));
    m.beaconPhaseMs = random_.Uniform(0, 100);
  }
}

TrafficGenerator::Memory& TrafficGenerator::MemoryOf(const Transmitter& t) {
  // The index is the distance from the start of the scene's array, so t must be an element of that
  // array and not a copy of one.
  return memory_[static_cast<std::size_t>(&t - scene_.Transmitters().data())];
}

int TrafficGenerator::Occurrences(double perSecond, boardkit::SimMillis duration) {
  // The fraction becomes a chance: 30 per second over 250 ms is 7.5, giving 7 or 8 equally often.
  // Plain rounding down would keep an event of 0.05 per second from ever happening in so short a
  // window.
  const double expected = perSecond * boardkit::ToSeconds(duration);
  const double whole = std::floor(expected);
  return static_cast<int>(whole) + (random_.Chance(expected - whole) ? 1 : 0);
}

std::uint8_t TrafficGenerator::DataSignal(const Radio& radio) {
  double sum = 0;
  for (double w : radio.rates) sum += w;
  // The weights need not add up to 1. With 1, 1, 2 and 4, a pick of 3 drops to 2, then to 1, which
  // is below 2 and selects index 2. The index is cast to the rate enum, so both must keep the same
  // order. If no weight is above zero, nothing matches and the result is 11 Mbit/s.
  double pick = random_.Uniform(0, sum);
  for (std::size_t i = 0; i < radio.rates.size(); ++i) {
    if (pick < radio.rates[i]) return boardkit::PlcpSignal(static_cast<boardkit::Dot11bRate>(i));
    pick -= radio.rates[i];
  }
  return boardkit::PlcpSignal(boardkit::Dot11bRate::Mbps11);
}

boardkit::Bytes TrafficGenerator::DataBody(bool encrypted, std::size_t bytes, const MacAddress& sender,
                                 const MacAddress& receiver) {
  if (!encrypted) {
    UdpDatagram datagram;
    datagram.source = HostAddress(sender);
    datagram.destination = HostAddress(receiver);
    datagram.sourcePort = static_cast<std::uint16_t>(FIRST_EPHEMERAL_PORT + random_.Below(EPHEMERAL_PORTS));
    datagram.destinationPort = UDP_ECHO_PORT;
    datagram.identification = static_cast<std::uint16_t>(random_.Below(1u << 16));
    const std::size_t payload = bytes > SNAP_IPV4_UDP_HEADER_BYTES ? bytes - SNAP_IPV4_UDP_HEADER_BYTES : 0;
    while (datagram.payload.size() < payload) datagram.payload.push_back(random_.Byte());
    return BuildSnapIpv4Udp(datagram);
  }
  // WEP: three IV bytes and the key number, then ciphertext that looks like noise.
  boardkit::Bytes body;
  for (int i = 0; i < 3; ++i) body.push_back(random_.Byte());
  body.push_back(0x00);
  while (body.size() < bytes) body.push_back(random_.Byte());
  return body;
}

const Transmitter* TrafficGenerator::AccessPointOf(const Transmitter& station) const {
  // A station and its access point hold the same accessPoint pointer. Null means the scene has no
  // transmitter for it, and AddData and AddManagement then add nothing.
  for (const Transmitter& t : scene_.Transmitters()) {
    if (t.IsAccessPoint() && t.accessPoint == station.accessPoint) return &t;
  }
  return nullptr;
}

const Transmitter* TrafficGenerator::SomeStationOf(const Transmitter& ap) {
  std::vector<const Transmitter*> stations;
  for (const Transmitter& t : scene_.Transmitters()) {
    if (!t.IsAccessPoint() && t.accessPoint == ap.accessPoint && scene_.IsOnAir(t)) stations.push_back(&t);
  }
  if (stations.empty()) return nullptr;
  return stations[random_.Below(static_cast<std::uint32_t>(stations.size()))];
}

void TrafficGenerator::Hear(const Transmitter& t, int channel, boardkit::SimMillis at, std::uint8_t signal, boardkit::Bytes mpdu,
                            bool beacon, std::vector<HeardFrame>& out) {
  const std::optional<double> level = scene_.HeardLevel(t, channel, at);
  if (!level) return;
  // On its own channel a transmitter is received without a draw; from another channel the decode
  // share decides.
  if (t.channel != channel && !random_.Chance(RadioScene::DecodeShare(t.channel, channel))) return;
  HeardFrame h;
  h.at = at;
  h.from = &t;
  h.beacon = beacon;
  // One faded level feeds the RSSI, the correlation profile and the odds of damage, so the three
  // agree for a frame.
  const double faded = *level + random_.Gaussian(FADING_SIGMA_DB);
  h.header.channel = static_cast<std::uint8_t>(channel);
  h.header.rssiDbm = boardkit::ClampRssi(faded);
  h.header.profile = MakeCorrelationProfile(t.radio->echoes, faded - scene_.GetScenario().noiseFloorDbm, random_);
  // A frame near the sensitivity limit is damaged more often than its transmitter's usual share.
  const double marginDb = faded - BOARD_SENSITIVITY_DBM;
  // A share of 0.05 becomes 0.35 when the margin is under 6 dB. Fading below the limit raises the
  // odds but does not drop the frame.
  const double damage = t.radio->damagedShare + (marginDb < 6.0 ? 0.3 : 0.0);
  h.header.frameValid = !random_.Chance(damage);
  h.frame = boardkit::WithPlcpHeader(signal, mpdu);
  // A frame with nothing after the 24 header bytes, such as an ACK, keeps its bytes and is just
  // flagged invalid; without this test the size of the body below would be zero or wrap.
  if (!h.header.frameValid && h.frame.size() > FIRST_BODY_BYTE) {
    // The damage lands in the body; the addresses survive, as they mostly do on a real channel.
    const int hits = 1 + static_cast<int>(random_.Below(3));
    for (int i = 0; i < hits; ++i) {
      const std::size_t spot = FIRST_BODY_BYTE + random_.Below(static_cast<std::uint32_t>(h.frame.size() - FIRST_BODY_BYTE));
      h.frame[spot] ^= static_cast<std::uint8_t>(1u << random_.Below(8));
    }
  }
  out.push_back(std::move(h));
}

void TrafficGenerator::AddBeacons(const Transmitter& t, int channel, boardkit::SimMillis from, boardkit::SimMillis duration,
                                  std::vector<HeardFrame>& out) {
  const AccessPoint& ap = *t.accessPoint;
  Memory& m = MemoryOf(t);
  const double interval = ap.beaconIntervalTu * TIME_UNIT_MS;
  // Finds the first beacon at or after from. With phase 30, interval 102.4 and a window of 250 ms
  // from 500, 470 / 102.4 = 4.59 rounds up to 5, so beacons fall at 542, 644.4 and 746.8 ms. The
  // window's end is excluded, so adjoining windows neither repeat a beacon nor miss one.
  const double first = std::ceil((static_cast<double>(from) - m.beaconPhaseMs) / interval);
  for (double k = std::max(first, 0.0);; ++k) {
    const double at = m.beaconPhaseMs + k * interval;
    if (at >= static_cast<double>(from + duration)) break;
    BssDescription bss;
    bss.bssid = ap.mac;
    bss.ssid = ap.hiddenSsid ? std::string() : ap.ssid;
    bss.channel = static_cast<std::uint8_t>(ap.channel);
    bss.privacy = ap.privacy;
    bss.beaconIntervalTu = static_cast<std::uint16_t>(ap.beaconIntervalTu);
    bss.timestampUs = m.tsfOffsetUs + static_cast<std::uint64_t>(at * 1000.0);
    // The sequence number and the DTIM count move on even if Hear discards the frame, so the host
    // sees a gap as it would after a real miss.
    bss.sequence = m.sequence++;
    bss.countryCode = ap.countryCode;
    Hear(t, channel, static_cast<boardkit::SimMillis>(at), ManagementSignal(), BuildBeacon(bss, m.dtimCount++), true, out);
  }
}

void TrafficGenerator::AddData(const Transmitter& t, int channel, boardkit::SimMillis from, boardkit::SimMillis duration,
                               std::vector<HeardFrame>& out) {
  const int count = Occurrences(t.radio->dataFramesPerSecond, duration);
  const Transmitter* ap = t.IsAccessPoint() ? &t : AccessPointOf(t);
  if (!ap) return;
  for (int i = 0; i < count; ++i) {
    const boardkit::SimMillis at = from + static_cast<boardkit::SimMillis>(random_.Below(static_cast<std::uint32_t>(std::max<boardkit::SimMillis>(duration, 1))));
    const double mean = t.radio->dataFrameBytes;
    // Sizes follow an exponential distribution: a mean of 400 with a draw of 0.5 gives 400 * 0.693
    // = 277 bytes. Many frames come out short and a few long, and the clamp cuts the tail.
    const auto bytes = static_cast<std::size_t>(std::clamp(-mean * std::log(1.0 - random_.Unit()),
                                                           static_cast<double>(MIN_DATA_BYTES), static_cast<double>(MAX_DATA_BYTES)));
    const Transmitter* peer = t.IsAccessPoint() ? SomeStationOf(t) : ap;
    const MacAddress peerMac = peer ? peer->radio->mac : BROADCAST_ADDRESS;
    const MacAddress stationMac = t.IsAccessPoint() ? peerMac : t.radio->mac;
    const bool encrypted = ap->accessPoint->privacy;
    const boardkit::Bytes body = DataBody(encrypted, bytes > MAC_HEADER_BYTES ? bytes - MAC_HEADER_BYTES : 0, t.radio->mac, peerMac);
    const std::uint8_t signal = DataSignal(*t.radio);
    if (bytes >= RTS_THRESHOLD_BYTES && random_.Chance(RTS_SHARE_OF_LONG_FRAMES)) {
      Hear(t, channel, at, ManagementSignal(), BuildRts(peerMac, t.radio->mac, 1500), false, out);
    }
    const DataDirection direction = t.IsAccessPoint() ? DataDirection::FromAccessPoint : DataDirection::ToAccessPoint;
    Hear(t, channel, at, signal, BuildData(direction, stationMac, ap->radio->mac, encrypted, body, MemoryOf(t).sequence++),
         false, out);
    if (peer && random_.Chance(ACK_CAUGHT_SHARE)) {
      // The peer is the sender here, so the ACK is heard at the peer's level and can be missed
      // though the data came through. The extra 1 ms sorts it behind the data frame.
      Hear(*peer, channel, at + 1, boardkit::PlcpSignal(boardkit::Dot11bRate::Mbps2), BuildAck(t.radio->mac), false, out);
    }
  }
}

void TrafficGenerator::AddManagement(const Transmitter& t, int channel, boardkit::SimMillis from, boardkit::SimMillis duration,
                                     std::vector<HeardFrame>& out) {
  if (t.IsAccessPoint()) return;  // access points answer; the stations start every exchange
  const Transmitter* ap = AccessPointOf(t);
  if (!ap) return;
  const MacAddress& sta = t.radio->mac;
  const MacAddress& bssid = ap->radio->mac;
  auto when = [&] { return from + static_cast<boardkit::SimMillis>(random_.Below(static_cast<std::uint32_t>(std::max<boardkit::SimMillis>(duration, 1)))); };
  if (t.station->probes) {
    for (int i = Occurrences(PROBE_PER_SECOND, duration); i > 0; --i) {
      const boardkit::SimMillis at = when();
      Hear(t, channel, at, ManagementSignal(), BuildProbeRequest(sta, ap->accessPoint->ssid, MemoryOf(t).sequence++), false, out);
      BssDescription bss;
      bss.bssid = bssid;
      bss.ssid = ap->accessPoint->ssid;  // a hidden network still answers a station that names it
      bss.channel = static_cast<std::uint8_t>(ap->accessPoint->channel);
      bss.privacy = ap->accessPoint->privacy;
      bss.beaconIntervalTu = static_cast<std::uint16_t>(ap->accessPoint->beaconIntervalTu);
      bss.timestampUs = MemoryOf(*ap).tsfOffsetUs + static_cast<std::uint64_t>(at) * 1000;
      bss.sequence = MemoryOf(*ap).sequence++;
      Hear(*ap, channel, at + 2, ManagementSignal(), BuildProbeResponse(bss, sta), false, out);
    }
  }
  for (int i = Occurrences(AUTHENTICATION_PER_SECOND, duration); i > 0; --i) {
    const boardkit::SimMillis at = when();
    Hear(t, channel, at, ManagementSignal(), BuildAuthentication(sta, bssid, bssid, 1, MemoryOf(t).sequence++), false, out);
    // Number 2 answers the station's number 1. The two sides are heard separately, so the host may
    // get one without the other.
    Hear(*ap, channel, at + 1, ManagementSignal(), BuildAuthentication(bssid, sta, bssid, 2, MemoryOf(*ap).sequence++), false, out);
  }
  for (int i = Occurrences(DEAUTHENTICATION_PER_SECOND, duration); i > 0; --i) {
    Hear(t, channel, when(), ManagementSignal(),
         BuildDeauthentication(sta, bssid, bssid, DEAUTH_REASON_LEAVING, MemoryOf(t).sequence++), false, out);
  }
}

std::vector<HeardFrame> TrafficGenerator::Heard(int channel, boardkit::SimMillis from, boardkit::SimMillis duration) {
  std::vector<HeardFrame> out;
  for (const Transmitter& t : scene_.Transmitters()) {
    // Judged at the start of the window: a transmitter that becomes audible partway through is
    // first heard in a later window.
    if (!scene_.HeardLevel(t, channel, from)) continue;
    if (t.IsAccessPoint()) AddBeacons(t, channel, from, duration, out);
    AddData(t, channel, from, duration, out);
    AddManagement(t, channel, from, duration, out);
  }
  // Frames were gathered by transmitter, not by time. A stable sort keeps equal times in the order
  // they were added, which leaves an RTS ahead of its data frame.
  std::stable_sort(out.begin(), out.end(), [](const HeardFrame& a, const HeardFrame& b) { return a.at < b.at; });
  return out;
}

}  // namespace boardsim
