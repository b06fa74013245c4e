// The board messages the golden scenes are fed, built byte for byte as the board sends them:
// identification texts, the tuned channel, band and channel sweeps, rate counters, GPS reports and
// captured 802.11 frames.
// Each builder returns the payload without its checksum byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/selected_ap.h"

namespace golden {

using Bytes = std::vector<std::uint8_t>;
using MacAddress = std::array<std::uint8_t, 6>;
using Profile = std::array<std::uint16_t, model::PROFILE_POINTS>;

// PLCP SIGNAL bytes of the four 802.11b rates.
inline constexpr std::uint8_t SIGNAL_1MBPS = 0x0A;
inline constexpr std::uint8_t SIGNAL_2MBPS = 0x14;
inline constexpr std::uint8_t SIGNAL_5_5MBPS = 0x37;
inline constexpr std::uint8_t SIGNAL_11MBPS = 0x6E;

// The zero-terminated text of the firmware version and serial number messages.
Bytes TextMessage(const std::string& text);

// 273 samples, in whole dBm, as the band sweep's little-endian 1/256 dBm.
Bytes BandSweepMessage(const std::array<int, 273>& dbm);
// The channel's number, a byte the board leaves at zero, and 64 samples as above.
Bytes ChannelSweepMessage(std::uint8_t channel, const std::array<int, 64>& dbm);
// What the board counted on the tuned channel at 1, 2, 5.5 and 11 Mb/s, little-endian.
Bytes RateCountersMessage(const std::array<std::uint32_t, 4>& counts);

struct GpsFix {
  int year, month, day, hour, minute, second;
  double latitude, longitude;  // degrees, north and east positive
  std::uint8_t status;         // 7: a 3-D fix
};
Bytes GpsMessage(const GpsFix& fix);

// What the board measured of one captured frame.
struct Reception {
  std::int8_t rssi = -60;
  std::uint8_t signal = SIGNAL_11MBPS;
  bool intact = true;
  Profile profile{};
};

// A beacon from `ap` announcing `ssid` on `channel`.
Bytes BeaconCapture(const MacAddress& ap, const std::string& ssid, std::uint8_t channel, bool privacy,
                    const Reception& reception);
// A data frame the access point `ap` sends to a station.
Bytes DataCapture(const MacAddress& ap, const Reception& reception);

// First frame-control bytes of frames that are only counted, never parsed.
inline constexpr std::uint8_t FC_PROBE_REQUEST = 0x40;       // management, subtype 4
inline constexpr std::uint8_t FC_AUTHENTICATION = 0xB0;      // management, subtype 11
inline constexpr std::uint8_t FC_DEAUTHENTICATION = 0xC0;    // management, subtype 12
inline constexpr std::uint8_t FC_ACKNOWLEDGEMENT = 0xD4;     // control, subtype 13
inline constexpr std::uint8_t FC_RESERVED_TYPE = 0x0C;       // type 3, which 802.11 leaves unused
// A frame of that kind from `transmitter`: a MAC header and a few bytes of body.
Bytes CountedCapture(std::uint8_t frameControl, const MacAddress& transmitter, const Reception& reception);

}  // namespace golden
