// Builds the 802.11 MAC frames (without FCS) that the virtual board hears.
//
// Address 2 is always the transmitter, as the host expects. Management bodies follow the
// standard's element order (SSID, Supported Rates, DS Parameter Set, TIM, then the rest), since
// the host stops reading at the first element it does not know.
#pragma once

#include <cstdint>
#include <string>

#include "boardkit/wire/byte_writer.h"
#include "boardsim/frames/mac_address.h"

namespace boardsim {

constexpr std::uint16_t CAPABILITY_ESS = 0x0001;
constexpr std::uint16_t CAPABILITY_PRIVACY = 0x0010;
constexpr std::uint16_t CAPABILITY_SHORT_PREAMBLE = 0x0020;

struct BssDescription {
  MacAddress bssid{};
  std::string ssid;          // empty: the SSID is hidden
  std::uint8_t channel = 1;
  bool privacy = false;
  std::uint16_t beaconIntervalTu = 100;
  std::uint64_t timestampUs = 0;
  std::uint16_t sequence = 0;
  std::string countryCode;   // two letters adds a Country element after the TIM; empty adds none
};

boardkit::Bytes BuildBeacon(const BssDescription& bss, std::uint8_t dtimCount);
boardkit::Bytes BuildProbeResponse(const BssDescription& bss, const MacAddress& station);
boardkit::Bytes BuildProbeRequest(const MacAddress& station, const std::string& ssid, std::uint16_t sequence);
boardkit::Bytes BuildAuthentication(const MacAddress& from, const MacAddress& to, const MacAddress& bssid,
                          std::uint16_t transaction, std::uint16_t sequence);
boardkit::Bytes BuildDeauthentication(const MacAddress& from, const MacAddress& to, const MacAddress& bssid,
                            std::uint16_t reason, std::uint16_t sequence);

enum class DataDirection { ToAccessPoint, FromAccessPoint };

// A data frame carrying `body` (already encrypted-looking when `protectedFrame`). The station is
// the transmitter going to the access point, the access point going from it.
boardkit::Bytes BuildData(DataDirection direction, const MacAddress& station, const MacAddress& bssid, bool protectedFrame,
                const boardkit::Bytes& body, std::uint16_t sequence);

boardkit::Bytes BuildAck(const MacAddress& receiver);
boardkit::Bytes BuildRts(const MacAddress& receiver, const MacAddress& transmitter, std::uint16_t durationUs);

}  // namespace boardsim
