/*
 * Reads an 802.11 MAC frame, without its PLCP header, into a Dot11Summary. SummarizeDot11 takes
 * type and subtype from the frame control field first, because they decide which addresses exist
 * and whether a network is announced. For beacons and probe responses it then reads the privacy
 * bit and passes the elements to WalkElements, which fills in name, channel and security. A frame
 * cut short leaves the addresses it does not reach empty; only a missing frame control field
 * yields no summary.
 */
#include "logreader/dot11_summary.h"

#include <cstdio>

#include "model/capture_layout.h"

namespace logreader {

namespace {

// MAC header offsets (after the PLCP header).
constexpr size_t MPDU_FRAME_CONTROL = 0;
constexpr size_t MPDU_ADDRESS1 = 4;
constexpr size_t MPDU_ADDRESS2 = 10;
constexpr size_t MPDU_ADDRESS3 = 16;
// Beacon and probe response bodies: timestamp, interval, capability, then elements.
constexpr size_t MPDU_CAPABILITY = model::FRAME_CAPABILITY - 4;
// The model offsets count from the PLCP header, so its 4 bytes come off here.
constexpr size_t MPDU_ELEMENTS = model::FRAME_ELEMENTS - 4;
constexpr uint8_t FLAG_PROTECTED = 0x40;
constexpr uint8_t SUBTYPE_CTS = 12;
constexpr uint8_t SUBTYPE_ACK = 13;

constexpr uint8_t ELEMENT_SSID = 0;
constexpr uint8_t ELEMENT_DS_PARAMETER_SET = 3;
constexpr size_t MAX_SSID = 32;

std::optional<MacAddress> AddressAt(const model::ByteReader& mpdu, size_t offset) {
  if (!mpdu.Covers(offset, MAC_BYTES)) return std::nullopt;
  MacAddress mac{};
  mpdu.CopyOut(offset, mac.data(), MAC_BYTES);
  return mac;
}

Security SecurityOf(model::Protection protection) {
  switch (protection) {
    case model::Protection::Open: return Security::Open;
    case model::Protection::Wep: return Security::Wep;
    case model::Protection::Wpa: return Security::Wpa;
    case model::Protection::Wpa2: return Security::Wpa2;
    case model::Protection::Wpa3: return Security::Wpa3;
  }
  return Security::Open;
}

void WalkElements(const model::ByteReader& elements, Dot11Summary& s) {
  size_t p = 0;
  while (elements.Covers(p, 2)) {
    const uint8_t id = elements.U8(p);
    const size_t length = elements.U8(p + 1);
    if (!elements.Covers(p + 2, length)) break;
    const model::ByteReader data = elements.Sub(p + 2, length);
    // The first SSID element wins, even an empty one; the DS channel is overwritten by each later
    // element.
    if (id == ELEMENT_SSID && !s.hasSsid) {
      s.hasSsid = true;
      s.ssid.clear();
      for (size_t i = 0; i < length && i < MAX_SSID; ++i) s.ssid.push_back(static_cast<char>(data.U8(i)));
    } else if (id == ELEMENT_DS_PARAMETER_SET && length >= 1) {
      s.dsChannel = data.U8(0);
    }
    // Two bytes of id and length plus the data, so even an empty element moves the walk on. With
    // 00 03 61 62 63 03 01 06, p goes 0, 5, 8, giving "abc" and channel 6.
    p += 2 + length;
  }
  // The security suites are read as the instrument reads them, so the log tools and the station
  // list name a network's protection alike.
  s.announced = model::ReadAnnouncedSecurity(elements, s.privacy);
  s.security = SecurityOf(model::StrongestProtection(s.announced));
}

}  // namespace

std::optional<Dot11Summary> SummarizeDot11(const model::ByteReader& mpdu) {
  if (!mpdu.Covers(MPDU_FRAME_CONTROL, 2)) return std::nullopt;
  Dot11Summary s;
  const uint8_t fc0 = mpdu.U8(MPDU_FRAME_CONTROL);
  // Type is bits 2 and 3, subtype the upper four: 0x80 gives 0 and 8, a beacon; 0xD4 gives 1 and
  // 13, an ACK.
  s.type = static_cast<uint8_t>((fc0 >> 2) & 3);
  s.subtype = static_cast<uint8_t>(fc0 >> 4);
  s.isProtected = (mpdu.U8(MPDU_FRAME_CONTROL + 1) & FLAG_PROTECTED) != 0;
  s.receiver = AddressAt(mpdu, MPDU_ADDRESS1);
  // CTS and ACK end after Address 1: what follows there is the FCS's place, not an address.
  const bool hasTransmitter =
      s.type != DOT11_CONTROL || (s.subtype != SUBTYPE_CTS && s.subtype != SUBTYPE_ACK);
  if (hasTransmitter) {
    s.transmitter = AddressAt(mpdu, MPDU_ADDRESS2);
    // In data frames the role of Address 3 depends on the DS bits, so it is taken as the BSSID for
    // management frames alone.
    if (s.type == DOT11_MANAGEMENT) s.bssid = AddressAt(mpdu, MPDU_ADDRESS3);
  }
  s.announcesNetwork = s.type == DOT11_MANAGEMENT &&
                       (s.subtype == SUBTYPE_BEACON || s.subtype == SUBTYPE_PROBE_RESPONSE) &&
                       mpdu.Covers(MPDU_CAPABILITY, 2);
  if (s.announcesNetwork) {
    // Must be set before WalkElements, which passes it on to the security reading.
    s.privacy = (mpdu.U16Le(MPDU_CAPABILITY) & model::CAPABILITY_PRIVACY) != 0;
    WalkElements(mpdu.Sub(MPDU_ELEMENTS, mpdu.Remaining(MPDU_ELEMENTS)), s);
  }
  return s;
}

std::string MacText(const MacAddress& mac) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

std::string MacColonText(const MacAddress& mac) {
  char text[20];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

const char* SecurityName(Security security) {
  switch (security) {
    case Security::Open: return "Open";
    case Security::Wep: return "WEP";
    case Security::Wpa: return "WPA";
    case Security::Wpa2: return "WPA2";
    case Security::Wpa3: return "WPA3";
  }
  return "Open";
}

}  // namespace logreader
