/*
 * Turns the elements of a beacon into one Protection value and into text. The walk hands the body
 * of the first RSN and the first WPA element to one shared reader, which reduces each suite list
 * to a bit set. Classification and naming then work on those bit sets alone. Elements come from
 * the air, so lengths and counts are checked against the bytes present before they are followed.
 * Nothing is kept between calls.
 */
#include "model/announced_security.h"

#include <iterator>

namespace model {
namespace {

constexpr uint8_t RSN_OUI[] = {0x00, 0x0F, 0xAC};
// WPA's vendor element and its suites share the OUI; the element's own type is 1.
constexpr uint8_t WPA_OUI[] = {0x00, 0x50, 0xF2};
constexpr uint8_t WPA_ELEMENT_TYPE = 1;
constexpr size_t SUITE_BYTES = 4;

constexpr int CIPHER_TKIP = 2;
constexpr int CIPHER_CCMP = 4;
constexpr int AKM_8021X = 1;

// Key management suites that only WPA3 networks offer.
constexpr int WPA3_KEY_MANAGEMENT[] = {8, 9, 12, 13, 18, 24, 25};

struct SuiteName {
  int type;
  const char* name;
};
// The order the names are written in: the strongest cipher, and PSK before 802.1X, first.
constexpr SuiteName CIPHER_NAMES[] = {{10, "CCMP-256"}, {9, "GCMP-256"}, {4, "CCMP"}, {8, "GCMP"},
                                      {2, "TKIP"},      {5, "WEP104"},   {1, "WEP40"}};
// A suite type without a row here, such as 7, is left out of the text.
constexpr SuiteName KEY_MANAGEMENT_NAMES[] = {
    {2, "PSK"},          {1, "EAP"},          {4, "FT/PSK"},          {3, "FT/EAP"},
    {6, "PSK-SHA256"},   {5, "EAP-SHA256"},   {8, "SAE"},             {9, "FT/SAE"},
    {24, "SAE-EXT-KEY"}, {25, "FT/SAE-EXT-KEY"}, {11, "EAP-SUITE-B"}, {12, "EAP-SUITE-B-192"},
    {13, "FT/EAP-SHA384"}, {18, "OWE"}};

bool HasOui(const ByteReader& bytes, size_t offset, const uint8_t (&oui)[3]) {
  if (!bytes.Covers(offset, 3)) return false;
  return bytes.U8(offset) == oui[0] && bytes.U8(offset + 1) == oui[1] && bytes.U8(offset + 2) == oui[2];
}

// Reads a count and its suite selectors at p; p moves past what was read. False when the list is
// cut short, so that the caller reads no further.
bool ReadSuiteList(const ByteReader& body, size_t& p, const uint8_t (&oui)[3], SuiteList& list) {
  if (!body.Covers(p, 2)) return false;
  const size_t count = body.U16Le(p);
  p += 2;
  // The count may claim up to 65535 suites, but the loop ends where the body does. With a count of
  // 2 and bytes for one suite, the first is kept and the result is false.
  for (size_t i = 0; i < count; ++i, p += SUITE_BYTES) {
    if (!body.Covers(p, SUITE_BYTES)) return false;
    const uint8_t type = body.U8(p + 3);
    // The limit of 32 keeps the shift within the 32-bit set. The selector 00 0F AC 04 read with
    // the RSN OUI sets bit 4, so types becomes 0x10.
    if (HasOui(body, p, oui) && type < 32) {
      list.types |= 1U << type;
    } else {
      list.unknown = true;
    }
  }
  return true;
}

// body starts at the version field. Suite lists that are left out take the standard's defaults.
SecurityElement ReadSecurityElement(const ByteReader& body, const uint8_t (&oui)[3], int defaultCipher) {
  SecurityElement element;
  element.present = true;
  // The group cipher is skipped, not recorded, so the pairwise count is read at offset 6.
  size_t p = 2 + SUITE_BYTES;  // version and group cipher
  const bool ciphersRead = ReadSuiteList(body, p, oui, element.ciphers);
  // The default fills in only when the list failed before yielding a suite. A count of 0 reads as
  // complete and leaves the set empty.
  if (!ciphersRead && element.ciphers.types == 0 && !element.ciphers.unknown) {
    element.ciphers.types = 1U << defaultCipher;
  }
  // After a cut cipher list, p does not stand at the key management count, so that list is not
  // tried and 802.1X is assumed.
  const bool keyManagementRead = ciphersRead && ReadSuiteList(body, p, oui, element.keyManagement);
  if (!keyManagementRead && element.keyManagement.types == 0 && !element.keyManagement.unknown) {
    element.keyManagement.types = 1U << AKM_8021X;
  }
  return element;
}

bool OffersWpa3(const SuiteList& keyManagement) {
  for (int type : WPA3_KEY_MANAGEMENT) {
    if (keyManagement.Has(type)) return true;
  }
  return false;
}

// Names follow the table's order, not the order announced: bits 2 and 4 give "CCMP+TKIP". A set
// with no named suite gives "?".
std::string SuiteNames(const SuiteList& list, const SuiteName* names, size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    if (!list.Has(names[i].type)) continue;
    if (!text.empty()) text += '+';
    text += names[i].name;
  }
  return text.empty() ? "?" : text;
}

std::string ElementAuthMode(const char* protocol, const SecurityElement& element) {
  return std::string("[") + protocol + "-" +
         SuiteNames(element.keyManagement, KEY_MANAGEMENT_NAMES, std::size(KEY_MANAGEMENT_NAMES)) + "-" +
         SuiteNames(element.ciphers, CIPHER_NAMES, std::size(CIPHER_NAMES)) + "]";
}

}  // namespace

AnnouncedSecurity ReadAnnouncedSecurity(const ByteReader& elements, bool privacy) {
  AnnouncedSecurity security;
  security.privacy = privacy;
  size_t p = 0;
  while (elements.Covers(p, 2)) {
    const uint8_t id = elements.U8(p);
    const size_t length = elements.U8(p + 1);
    // An element whose stated length passes the end is dropped whole, and what was collected
    // before it stands.
    if (!elements.Covers(p + 2, length)) break;
    const ByteReader data = elements.Sub(p + 2, length);
    if (id == ELEMENT_RSN && !security.rsn.present) {
      security.rsn = ReadSecurityElement(data, RSN_OUI, CIPHER_CCMP);
    } else if (id == ELEMENT_VENDOR_SPECIFIC && !security.wpa.present && HasOui(data, 0, WPA_OUI) &&
               data.Covers(3, 1) && data.U8(3) == WPA_ELEMENT_TYPE) {
      // The OUI and type take four bytes; past them the body starts at the version field, as an
      // RSN body does.
      security.wpa = ReadSecurityElement(data.Sub(4, data.Remaining(4)), WPA_OUI, CIPHER_TKIP);
    }
    // Even an empty element moves p by 2, so the walk always ends.
    p += 2 + length;
  }
  return security;
}

Protection StrongestProtection(const AnnouncedSecurity& security) {
  // RSN is tested first, so a network announcing both elements is ranked by its RSN suites.
  if (security.rsn.present) return OffersWpa3(security.rsn.keyManagement) ? Protection::Wpa3 : Protection::Wpa2;
  if (security.wpa.present) return Protection::Wpa;
  return security.privacy ? Protection::Wep : Protection::Open;
}

Protection RecordProtection(uint8_t protection, uint8_t privacy) {
  // A byte above 4 matches no Protection value and reads as WEP, whatever the privacy byte holds.
  if (protection > static_cast<uint8_t>(Protection::Wpa3)) return Protection::Wep;
  if (protection != static_cast<uint8_t>(Protection::Open)) return static_cast<Protection>(protection);
  return privacy != 0 ? Protection::Wep : Protection::Open;
}

const char* ProtectionName(Protection protection) {
  switch (protection) {
    case Protection::Open: return "";
    case Protection::Wep: return "WEP";
    case Protection::Wpa: return "WPA";
    case Protection::Wpa2: return "WPA2";
    case Protection::Wpa3: return "WPA3";
  }
  return "";
}

std::string WigleAuthMode(const AnnouncedSecurity& security) {
  std::string text;
  if (security.wpa.present) text += ElementAuthMode("WPA", security.wpa);
  // With an RSN element present the label can only be WPA2 or WPA3, even when a WPA element stands
  // beside it.
  if (security.rsn.present) text += ElementAuthMode(ProtectionName(StrongestProtection(security)), security.rsn);
  // The text is still empty only when neither element was present.
  if (text.empty() && security.privacy) text += "[WEP]";
  return text + "[ESS]";
}

}  // namespace model
