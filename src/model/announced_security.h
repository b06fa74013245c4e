// The protection a beacon or probe response announces, read from its RSN element (48) and from
// the vendor element by which WPA announces itself before 802.11i (OUI 00:50:F2, type 1).
//
// The Privacy capability bit alone only says "some protection": it is set for WEP, WPA, WPA2 and
// WPA3 networks alike. The suites in the two elements tell them apart:
//   - an RSN element whose key management includes SAE (8), FT over SAE (9), SAE with extended
//     keys (24, 25), the 192-bit Suite B (12, 13) or OWE (18) is WPA3; a transition network that
//     offers SAE beside PSK is shown by the strongest it offers, WPA3;
//   - any other RSN element (PSK, 802.1X, their FT and SHA-256 forms) is WPA2;
//   - a WPA vendor element without an RSN element is WPA;
//   - the Privacy bit without either element is WEP; without the bit the network is open.
#pragma once

#include <cstdint>
#include <string>

#include "model/byte_reader.h"

namespace model {

inline constexpr uint8_t ELEMENT_RSN = 48;
inline constexpr uint8_t ELEMENT_VENDOR_SPECIFIC = 221;

// Stored in ApRecord::protection; the order is from weakest to strongest.
enum class Protection : uint8_t { Open = 0, Wep = 1, Wpa = 2, Wpa2 = 3, Wpa3 = 4 };

// Suite selectors' type bytes are small numbers; a bit per type up to 31 is kept, larger ones are
// counted as unknown.
struct SuiteList {
  uint32_t types = 0;    // bit t set for the suite type t of the element's own OUI
  bool unknown = false;  // a suite of another OUI, or a type above 31
  bool Has(int type) const { return type >= 0 && type < 32 && (types >> type & 1U) != 0; }
};

// One security element as announced: its pairwise ciphers and its key management suites.
struct SecurityElement {
  bool present = false;
  SuiteList ciphers;
  SuiteList keyManagement;
};

struct AnnouncedSecurity {
  bool privacy = false;  // the Capability Information's Privacy bit
  SecurityElement wpa;   // the WPA vendor element
  SecurityElement rsn;   // the RSN element
};

// Walks every element of the element area (an element that runs past the end ends the walk) and
// collects the first WPA and the first RSN element. A suite list cut short keeps what it holds;
// an element with no suite lists counts with the defaults the standard gives (CCMP and 802.1X for
// RSN, TKIP and 802.1X for WPA).
AnnouncedSecurity ReadAnnouncedSecurity(const ByteReader& elements, bool privacy);

Protection StrongestProtection(const AnnouncedSecurity& security);

// What a record's network is protected by: its protection, or WEP for a record with the Privacy
// bit whose protection was never read (a record filled in by hand, or an access point first
// heard as a station whose beacons have all been damaged).
Protection RecordProtection(uint8_t protection, uint8_t privacy);

// "", "WEP", "WPA", "WPA2", "WPA3": what the station list shows.
const char* ProtectionName(Protection protection);

// The capability text a WiGLE CSV file gives its AuthMode column, e.g. "[WPA2-PSK-CCMP][ESS]",
// "[WPA-PSK-TKIP][WPA2-PSK-CCMP+TKIP][ESS]", "[WPA3-SAE-CCMP][ESS]", "[WEP][ESS]", "[ESS]".
std::string WigleAuthMode(const AnnouncedSecurity& security);

}  // namespace model
