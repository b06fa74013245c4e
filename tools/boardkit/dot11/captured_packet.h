// One packet of an 802.11 capture, a file or a live interface alike, read the way the board hears
// a frame: its level, its rate as the PLCP SIGNAL byte, its channel, whether it arrived intact,
// and the MPDU without its FCS.
//
// Link types 127 (radiotap) and 105 (plain 802.11). Frames the capturing interface sent itself
// (radiotap TX flags) were never on the board's air and are left out, as are packets too short to
// be 802.11 and radiotap headers that do not parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace boardkit {

constexpr int LINKTYPE_IEEE802_11 = 105;
constexpr int LINKTYPE_IEEE802_11_RADIOTAP = 127;

struct CapturedPacket {
  std::optional<std::uint16_t> frequencyMhz;  // the radiotap channel field
  std::optional<int> channel;                 // the 2.4 GHz channel of that frequency, or announced by a beacon
  std::optional<double> levelDbm;             // the radiotap dBm antenna signal
  std::uint8_t plcpSignal = 0;                // the rate in 100 kbit/s, 0 when none is known (MCS frames)
  bool valid = true;                          // no bad-FCS flag, the FCS matches, nothing cut off
  const std::uint8_t* mpdu = nullptr;         // points into the packet's data
  std::size_t mpduSize = 0;                   // without the FCS
  bool beacon = false;
};

// The packet of `capturedBytes` bytes at `data` (of `wireBytes` on the air), or empty when it is
// left out. For plain 802.11 the channel is the DS Parameter Set of a beacon or probe response.
std::optional<CapturedPacket> ReadCapturedPacket(int linkType, const std::uint8_t* data, std::size_t capturedBytes,
                                                 std::size_t wireBytes);

// The 2.4 GHz channel of a centre frequency, or empty when it is not one.
std::optional<int> ChannelOfFrequency(unsigned mhz);

// 5 GHz and above: a frame the 2.4 GHz board never hears.
constexpr bool IsAbove24GHz(unsigned mhz) { return mhz > 4000; }

}  // namespace boardkit
