// The protection a beacon announces: read from its RSN and WPA elements wherever they stand, and
// named the same way by the station list, `state` and the WiGLE export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/announced_security.h"
#include "model_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using model::Protection;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Element(uint8_t id, const Bytes& data) { return Bytes{id, static_cast<uint8_t>(data.size())} + data; }

// Suite lists of one OUI: a count and the types.
Bytes Suites(uint8_t o1, uint8_t o2, uint8_t o3, const Bytes& types) {
  Bytes list{static_cast<uint8_t>(types.size()), 0};
  for (uint8_t t : types) list = list + Bytes{o1, o2, o3, t};
  return list;
}
Bytes RsnSuites(const Bytes& types) { return Suites(0x00, 0x0F, 0xAC, types); }
Bytes WpaSuites(const Bytes& types) { return Suites(0x00, 0x50, 0xF2, types); }

Bytes Rsn(const Bytes& ciphers, const Bytes& akms) {
  return Element(48, Bytes{1, 0, 0x00, 0x0F, 0xAC, 4} + RsnSuites(ciphers) + RsnSuites(akms) + Bytes{0x0C, 0x00});
}
Bytes Wpa(const Bytes& ciphers, const Bytes& akms) {
  return Element(221, Bytes{0x00, 0x50, 0xF2, 1, 1, 0, 0x00, 0x50, 0xF2, 2} + WpaSuites(ciphers) + WpaSuites(akms));
}
const Bytes kSsid = Element(0, {'n', 'e', 't'});
const Bytes kRates = Element(1, {0x82, 0x84, 0x8B, 0x96});
const Bytes kErp = Element(42, {0x00});  // unknown to the SSID walk, which stops there
const Bytes kWps = Element(221, {0x00, 0x50, 0xF2, 4, 0x10, 0x4A, 0x00, 0x01, 0x10});

struct Case {
  std::string name;
  Bytes elements;
  bool privacy;
  Protection protection;
  std::string authMode;
};

class AnnouncedSecurityTest : public testing::TestWithParam<Case> {};

TEST_P(AnnouncedSecurityTest, NamesTheStrongestProtectionAndItsSuites) {
  const Case& c = GetParam();
  const model::ByteReader elements(c.elements.data(), c.elements.size());
  const model::AnnouncedSecurity security = model::ReadAnnouncedSecurity(elements, c.privacy);
  EXPECT_EQ(model::StrongestProtection(security), c.protection);
  EXPECT_EQ(model::WigleAuthMode(security), c.authMode);
}

INSTANTIATE_TEST_SUITE_P(
    Beacons, AnnouncedSecurityTest,
    testing::Values(
        Case{"Open", kSsid + kRates, false, Protection::Open, "[ESS]"},
        Case{"PrivacyBitOnlyIsWep", kSsid + kRates + kErp, true, Protection::Wep, "[WEP][ESS]"},
        Case{"WpsIsNoWpa", kSsid + kWps, true, Protection::Wep, "[WEP][ESS]"},
        Case{"RsnPskAfterUnknownElements", kSsid + kRates + kErp + Rsn({4}, {2}), true, Protection::Wpa2,
             "[WPA2-PSK-CCMP][ESS]"},
        Case{"RsnEnterprise", kSsid + Rsn({4}, {1, 3}), true, Protection::Wpa2, "[WPA2-EAP+FT/EAP-CCMP][ESS]"},
        Case{"WpaOnly", kSsid + Wpa({2}, {2}), true, Protection::Wpa, "[WPA-PSK-TKIP][ESS]"},
        Case{"WpaAndRsn", kSsid + Wpa({2}, {2}) + Rsn({4, 2}, {2}), true, Protection::Wpa2,
             "[WPA-PSK-TKIP][WPA2-PSK-CCMP+TKIP][ESS]"},
        Case{"Sae", kSsid + Rsn({4}, {8}), true, Protection::Wpa3, "[WPA3-SAE-CCMP][ESS]"},
        Case{"TransitionShowsTheStrongest", kSsid + Rsn({4}, {2, 8}), true, Protection::Wpa3,
             "[WPA3-PSK+SAE-CCMP][ESS]"},
        Case{"SaeWithExtendedKeys", kSsid + Rsn({9}, {24}), true, Protection::Wpa3, "[WPA3-SAE-EXT-KEY-GCMP-256][ESS]"},
        Case{"Owe", kSsid + Rsn({4}, {18}), true, Protection::Wpa3, "[WPA3-OWE-CCMP][ESS]"},
        // An RSN element of its version alone takes the standard's defaults: CCMP and 802.1X.
        Case{"RsnVersionOnly", kSsid + Element(48, {1, 0}), true, Protection::Wpa2, "[WPA2-EAP-CCMP][ESS]"},
        // A suite list cut short keeps what it holds and reads no further.
        Case{"RsnCutShort", kSsid + Element(48, Bytes{1, 0, 0x00, 0x0F, 0xAC, 4, 2, 0, 0x00, 0x0F, 0xAC, 4}), true,
             Protection::Wpa2, "[WPA2-EAP-CCMP][ESS]"},
        Case{"UnknownSuitesOnly", kSsid + Element(48, Bytes{1, 0, 0, 0, 0, 0} + Suites(0x11, 0x22, 0x33, {4}) +
                                                          Suites(0x11, 0x22, 0x33, {2})),
             true, Protection::Wpa2, "[WPA2-?-?][ESS]"},
        // An element running past the end is not read, nor anything after it.
        Case{"RsnPastTheEnd", kSsid + Bytes{48, 20, 1, 0}, true, Protection::Wep, "[WEP][ESS]"},
        Case{"Empty", {}, false, Protection::Open, "[ESS]"}),
    modeltest::CaseName());

struct NameCase {
  uint8_t protection;
  uint8_t privacy;
  std::string name;
};

TEST(RecordProtection, NamesEveryStoredValue) {
  const NameCase cases[] = {{0, 0, ""},     {0, 1, "WEP"},  {1, 1, "WEP"}, {2, 1, "WPA"},
                            {3, 1, "WPA2"}, {4, 1, "WPA3"}, {3, 0, "WPA2"}, {200, 1, "WEP"}};
  for (const NameCase& c : cases) {
    EXPECT_EQ(model::ProtectionName(model::RecordProtection(c.protection, c.privacy)), c.name)
        << int(c.protection) << " " << int(c.privacy);
  }
}

// Through the dispatcher: the record keeps what its latest intact beacon announced.
class BeaconProtectionTest : public modeltest::ModelTest {
 protected:
  const Bytes ap{0x02, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4};
  const Bytes station{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

  void SendBeacon(const Bytes& address, bool privacy, const Bytes& extra, uint8_t frameValid = 1) {
    const Bytes elements = modeltest::SsidAndChannel("net", 6) + kErp + extra;
    Dispatch(model::BOARD_CAPTURE,
             modeltest::CapturePayload(modeltest::BeaconFrame(address, privacy, elements), {.frameValid = frameValid}));
  }
  std::string ProtectionOf(const char* mac) {
    const model::ApRecord* r = Find(mac);
    return r == nullptr ? "none" : model::ProtectionName(model::RecordProtection(r->protection, r->privacy));
  }
};

TEST_F(BeaconProtectionTest, RecordFollowsTheLatestIntactBeacon) {
  Tune(6);
  SendBeacon(ap, true, Rsn({4}, {2}));
  EXPECT_EQ(ProtectionOf("02A0B1C2D3E4"), "WPA2");
  SendBeacon(ap, true, Rsn({4}, {8}));
  EXPECT_EQ(ProtectionOf("02A0B1C2D3E4"), "WPA3");
  SendBeacon(ap, true, {}, 0);  // damaged: its elements are not read
  EXPECT_EQ(ProtectionOf("02A0B1C2D3E4"), "WPA3");
  SendBeacon(ap, true, {});
  EXPECT_EQ(ProtectionOf("02A0B1C2D3E4"), "WEP");
  SendBeacon(ap, false, {});
  EXPECT_EQ(ProtectionOf("02A0B1C2D3E4"), "");
}

TEST_F(BeaconProtectionTest, StationIsOpenUntilItBeacons) {
  Tune(6);
  SendBeacon(ap, false, {});
  Data(station);
  EXPECT_EQ(ProtectionOf("021122334455"), "");
  SendBeacon(station, true, Wpa({2}, {2}));
  EXPECT_EQ(ProtectionOf("021122334455"), "WPA");
}

// A Country element before the DS Parameter Set still ends the SSID walk (the channel keeps its
// value), while the RSN element behind both is still found.
TEST_F(BeaconProtectionTest, SecurityElementsAreFoundWhereTheSsidWalkStops) {
  Tune(6);
  SendBeacon(ap, true, {});
  const Bytes elements = Element(0, {'x'}) + Element(7, {'D', 'E', ' '}) + Element(3, {9}) + Rsn({4}, {2});
  Dispatch(model::BOARD_CAPTURE, modeltest::CapturePayload(modeltest::BeaconFrame(ap, true, elements)));
  EXPECT_EQ(state->Measured().dsChannel, 6);
  EXPECT_EQ(ProtectionOf("02A0B1C2D3E4"), "WPA2");
}

}  // namespace
