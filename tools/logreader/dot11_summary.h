// What a reader of the log wants to know of a captured 802.11 frame: its kind, its addresses and,
// for beacons and probe responses, the network it announces.
//
// Unlike the instrument, which stops at the first element it does not use, this walks every
// information element, so it also finds the security suites; an element that runs past the end of
// the frame ends the walk.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/announced_security.h"
#include "model/byte_reader.h"

namespace logreader {

inline constexpr size_t MAC_BYTES = 6;
using MacAddress = std::array<uint8_t, MAC_BYTES>;

inline constexpr uint8_t DOT11_MANAGEMENT = 0;
inline constexpr uint8_t DOT11_CONTROL = 1;
inline constexpr uint8_t DOT11_DATA = 2;
inline constexpr uint8_t SUBTYPE_PROBE_RESPONSE = 5;
inline constexpr uint8_t SUBTYPE_BEACON = 8;

// The strongest protection a network announces.
enum class Security { Open, Wep, Wpa, Wpa2, Wpa3 };

struct Dot11Summary {
  uint8_t type = 0;
  uint8_t subtype = 0;
  bool isProtected = false;
  std::optional<MacAddress> receiver;     // Address 1
  std::optional<MacAddress> transmitter;  // Address 2, the instrument's key
  std::optional<MacAddress> bssid;        // Address 3 of management frames

  // Beacons and probe responses only.
  bool announcesNetwork = false;
  bool hasSsid = false;
  std::string ssid;  // the element's bytes, at most 32
  std::optional<uint8_t> dsChannel;
  bool privacy = false;  // the Capability Information's Privacy bit
  Security security = Security::Open;
  model::AnnouncedSecurity announced;  // the suites behind security, as the instrument reads them
};

// Needs at least the frame control field; empty otherwise.
std::optional<Dot11Summary> SummarizeDot11(const model::ByteReader& mpdu);

// "02A0B1C2D3E4": the instrument's MAC text.
std::string MacText(const MacAddress& mac);
// "02:a0:b1:c2:d3:e4".
std::string MacColonText(const MacAddress& mac);

// "Open", "WEP", "WPA", "WPA2", "WPA3".
const char* SecurityName(Security security);

}  // namespace logreader
