// The beacon and data-frame parsers, driven through the dispatcher with capture messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/frame_parsers.h"
#include "model_fixture.h"

namespace {

using model::KIND_ACCESS_POINT;
using model::KIND_STATION;
using model::WM_APP_UNAUTHORIZED_AP;
using modeltest::BeaconFrame;
using modeltest::CapturePayload;
using modeltest::CaptureSpec;
using modeltest::ModelTest;

// Each address stands here twice: as the bytes put into frames and as the upper-case hex text,
// without separators, that keys the table and the lists. Change both together.
const std::vector<uint8_t> AP = {0x02, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4};
constexpr char AP_TEXT[] = "02A0B1C2D3E4";
const std::vector<uint8_t> STATION = {0x00, 0x11, 0x22, 0x33, 0x44, 0x57};
constexpr char STATION_TEXT[] = "001122334457";

// Tunes to channel 6 before each test. A test that needs a frame to count must first send a beacon
// announcing 6, because tuning alone does not let captures through.
class Parsers : public ModelTest {
 protected:
  Parsers() { Tune(6); }

  // Sends a beacon from AP with exactly these element bytes, so that a test can leave elements
  // out, reorder them or cut them short.
  void BeaconWithElements(const std::vector<uint8_t>& elements, const CaptureSpec& spec = {}) {
    Dispatch(model::BOARD_CAPTURE, CapturePayload(BeaconFrame(AP, false, elements), spec));
  }

  // Returns a copy, since a pointer into the table must not outlive the guard. An address without
  // a record gives an empty one, so check absence through Find or CountRecords instead.
  model::ApRecord RecordOf(const char* mac) {
    model::TableGuard guard(table);
    const model::ApRecord* r = guard.FindRecord(mac);
    return r ? *r : model::ApRecord{};
  }

  std::string BeaconSsid() {
    model::TableGuard guard(table);
    return state->BeaconSsid(guard);
  }

  // Airtime is indexed by rate row, then channel. Summing column 6 over all rows shows whether
  // anything was measured there, whatever the rate.
  uint32_t AirtimeOnSix() {
    uint32_t sum = 0;
    for (const auto& row : state->Measured().airtime) sum += row[6];
    return sum;
  }
};

// The parser drops the frame before the table, the air time and the selected access point are
// touched, while the dispatcher's own class counter has already moved.
TEST_F(Parsers, NothingCountsBeforeABeaconHasAnnouncedTheTunedChannel) {
  Data(STATION);
  EXPECT_EQ(table.CountRecords(), 0);
  EXPECT_EQ(AirtimeOnSix(), 0u);
  EXPECT_EQ(state->CopySelectedAp().framesSeen, 0u);
  EXPECT_EQ(state->Measured().dataFrames, 1u);  // the dispatcher still counts its class
}

// The trailing true is the beacon's privacy bit, which the record stores as 1.
TEST_F(Parsers, ValidBeaconOnTheTunedChannelCreatesAnAccessPoint) {
  Beacon(AP, "lab", 6, {.rssi = -47}, true);
  const model::ApRecord r = RecordOf(AP_TEXT);
  EXPECT_EQ(r.kind, KIND_ACCESS_POINT);
  EXPECT_STREQ(r.ssid, "lab");
  EXPECT_EQ(r.privacy, 1);
  EXPECT_EQ(r.seen, 1);
  EXPECT_EQ(r.rssi, -47);
  EXPECT_EQ(r.channel, 6);
  EXPECT_EQ(state->Measured().dsChannel, 6);
}

// DamagedCapture below repeats this with the channel already announced and checks what is still
// counted.
TEST_F(Parsers, DamagedBeaconFromANewAddressCreatesNothing) {
  Beacon(AP, "lab", 6, {.frameValid = 0});
  EXPECT_EQ(table.CountRecords(), 0);
}

// A beacon naming channel 7 is itself discarded, and the data frame after it as well. Once channel
// 6 is announced both addresses get in, hence two records.
TEST_F(Parsers, BeaconFromANeighbouringChannelShutsOutCapturesUntilTheTunedOneIsAnnounced) {
  Beacon(AP, "next door", 7);
  EXPECT_EQ(table.CountRecords(), 0);
  EXPECT_EQ(AirtimeOnSix(), 0u);
  Data(STATION);
  EXPECT_EQ(table.CountRecords(), 0);
  Beacon(AP, "here", 6);
  Data(STATION);
  EXPECT_EQ(TableMacs().size(), 2u);
}

// The elements of a damaged beacon are not read, so it has no SSID to give, and the known record
// takes over that empty name.
TEST_F(Parsers, DamagedBeaconFromAKnownAccessPointEmptiesItsSsid) {
  Beacon(AP, "lab", 6, {.rssi = -50});
  Beacon(AP, "lab", 6, {.rssi = -70, .frameValid = 0});
  const model::ApRecord r = RecordOf(AP_TEXT);
  EXPECT_STREQ(r.ssid, "");
  EXPECT_EQ(r.rssi, -70);  // still refreshed and counted
}

// The first beacon only opens the channel for the data frame. A data frame names no channel, yet
// its record carries 6. The later beacon converts the same record in place, so the count stays at
// two.
TEST_F(Parsers, StationRecordBecomesAnAccessPointWhenItsBeaconArrives) {
  Beacon(AP, "lab", 6);
  Data(STATION, {.rssi = -80});
  model::ApRecord r = RecordOf(STATION_TEXT);
  EXPECT_EQ(r.kind, KIND_STATION);
  EXPECT_STREQ(r.ssid, "");
  EXPECT_EQ(r.privacy, 0);
  EXPECT_EQ(r.channel, 6);
  Beacon(STATION, "soft ap", 6, {}, true);
  r = RecordOf(STATION_TEXT);
  EXPECT_EQ(r.kind, KIND_ACCESS_POINT);
  EXPECT_STREQ(r.ssid, "soft ap");
  EXPECT_EQ(r.privacy, 1);
  EXPECT_EQ(table.CountRecords(), 2);
}

// A data frame refreshes the level but must not turn the record back into a station or clear what
// only beacons tell.
TEST_F(Parsers, DataFrameLeavesAnAccessPointsBeaconFactsAlone) {
  Beacon(AP, "lab", 6, {}, true);
  Data(AP, {.rssi = -30});
  const model::ApRecord r = RecordOf(AP_TEXT);
  EXPECT_EQ(r.kind, KIND_ACCESS_POINT);
  EXPECT_STREQ(r.ssid, "lab");
  EXPECT_EQ(r.privacy, 1);
  EXPECT_EQ(r.rssi, -30);
}

struct ElementCase {
  std::string name;
  std::vector<uint8_t> elements;
  std::string ssid;
  uint8_t dsChannel;  // after a first beacon that announced 6
};

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The length byte is written as given, without the 32-byte limit of an SSID, so that oversized
// names can be built. It holds up to 255.
std::vector<uint8_t> SsidElement(const std::string& ssid) {
  std::vector<uint8_t> e;
  modeltest::Append(e, {0, static_cast<uint8_t>(ssid.size())});
  for (char c : ssid) e.push_back(static_cast<uint8_t>(c));
  return e;
}

// Elements are id, length, data: here id 3, one byte, channel 11. Of the two below, the walk steps
// over TIM but stops at COUNTRY.
const std::vector<uint8_t> DS_11 = {3, 1, 11};
const std::vector<uint8_t> COUNTRY = {7, 6, 'D', 'E', ' ', 1, 13, 20};
const std::vector<uint8_t> TIM = {5, 4, 0, 1, 0, 0};

class ElementWalk : public Parsers, public testing::WithParamInterface<ElementCase> {};

// The first beacon sets the channel to 6. A result of 11 therefore proves that the DS element was
// reached, and 6 that it was not.
TEST_P(ElementWalk, FindsTheSsidAndChannelItCanReach) {
  Beacon(AP, "first", 6);
  BeaconWithElements(GetParam().elements);
  EXPECT_EQ(BeaconSsid(), GetParam().ssid);
  EXPECT_EQ(state->Measured().dsChannel, GetParam().dsChannel);
}

// In the country case the walk reads "x", stops at id 7 and never sees channel 11, so 6 remains.
// {0, 50, 'a', 'b'} claims 50 bytes with two left and gives no SSID. {3, 0} has no channel byte to
// read, but the walk goes on to "w".
INSTANTIATE_TEST_SUITE_P(
    Elements, ElementWalk,
    testing::Values(
        ElementCase{"ssid_of_40_bytes_keeps_32", Concat({SsidElement(std::string(40, 'S')), DS_11}), std::string(32, 'S'), 11},
        ElementCase{"country_before_ds_ends_the_walk", Concat({SsidElement("x"), COUNTRY, DS_11}), "x", 6},
        ElementCase{"known_elements_are_skipped", Concat({TIM, SsidElement("y"), {1, 1, 0x82}, DS_11}), "y", 11},
        ElementCase{"later_ssid_replaces_earlier", Concat({SsidElement("long name"), SsidElement("b"), DS_11}), "b", 11},
        ElementCase{"element_running_past_the_end_is_not_read", Concat({DS_11, {0, 50, 'a', 'b'}}), "", 11},
        ElementCase{"lone_id_byte_at_the_end", Concat({SsidElement("z"), {3}}), "z", 6},
        ElementCase{"ds_element_without_data", Concat({{3, 0}, SsidElement("w")}), "w", 6},
        ElementCase{"hidden_ssid_of_one_zero_byte", Concat({{0, 1, 0}, DS_11}), "", 11},
        ElementCase{"no_elements", {}, "", 6}),
    modeltest::CaseName());

// The signal byte is ten times the rate in the name: 0x37 is 55 for five and a half.
struct RateCase {
  std::string name;
  uint8_t signal;
  int row;
};

class AirtimeRow : public Parsers, public testing::WithParamInterface<RateCase> {};

// The length counted is four bytes more than the frame built here, and the factor of ten is the
// same for every rate. The sum over all rows shows that no second row was charged.
TEST_P(AirtimeRow, AddsTenTimesTheFrameLengthUnderTheFramesRate) {
  const std::vector<uint8_t> frame = BeaconFrame(AP, false, modeltest::SsidAndChannel("lab", 6));
  Dispatch(model::BOARD_CAPTURE, CapturePayload(frame, {.signal = GetParam().signal}));
  EXPECT_EQ(state->Measured().airtime[GetParam().row][6], 10 * (4 + frame.size()));
  EXPECT_EQ(AirtimeOnSix(), 10 * (4 + frame.size()));
}

// Only the four exact values have rows of their own. 0x0B, one above the value for rate one,
// already falls into row 4 with the rest.
INSTANTIATE_TEST_SUITE_P(Rates, AirtimeRow,
                         testing::Values(RateCase{"one", 0x0A, 0}, RateCase{"two", 0x14, 1}, RateCase{"five_and_a_half", 0x37, 2},
                                         RateCase{"eleven", 0x6E, 3}, RateCase{"signal_0x0B_is_other", 0x0B, 4},
                                         RateCase{"ofdm_six_is_other", 0x3C, 4}),
                         modeltest::CaseName());

// SSID and channel stand at the front, so they survive the cut to BEACON_FRAME_CAPACITY. The air
// time is taken from the full length, not from what was stored.
TEST_F(Parsers, FrameLongerThanTheCaptureAreaIsStoredInPartButCountedWhole) {
  std::vector<uint8_t> elements = modeltest::SsidAndChannel("big", 6);
  elements.push_back(221);  // a vendor element ends the walk; its bytes just make the frame long
  elements.push_back(255);
  elements.resize(3000, 0xEE);
  const std::vector<uint8_t> frame = BeaconFrame(AP, false, elements);
  Dispatch(model::BOARD_CAPTURE, CapturePayload(frame));
  model::TableGuard guard(table);
  EXPECT_EQ(state->Beacon(guard).frameLength, model::BEACON_FRAME_CAPACITY);
  EXPECT_EQ(state->Measured().airtime[3][6], 10 * (4 + frame.size()));
  EXPECT_STREQ(guard.FindRecord(AP_TEXT)->ssid, "big");
}

// Calls both parsers directly with a payload that ends after its header. The header is still
// copied, as its level byte shows, but no air time is added.
TEST_F(Parsers, CaptureWithoutFrameBytesIsIgnoredAfterItsHeader) {
  Beacon(AP, "lab", 6);
  const uint32_t before = AirtimeOnSix();
  std::vector<uint8_t> empty(model::CAPTURE_HEADER_SIZE, 0);
  empty[model::CAPTURE_RSSI] = 0xC4;
  model::ParseBeaconCapture(*state, empty.data(), static_cast<uint16_t>(empty.size()));
  model::ParseStationCapture(*state, empty.data(), static_cast<uint16_t>(empty.size()));
  EXPECT_EQ(AirtimeOnSix(), before);
  model::TableGuard guard(table);
  EXPECT_EQ(state->Beacon(guard).header[model::CAPTURE_RSSI], 0xC4);
  EXPECT_EQ(state->Station(guard).header[model::CAPTURE_RSSI], 0xC4);
}

// The length field is little-endian, so 0xFF 0x1F reads as 0x1FFF. The one added to the bound
// below is the checksum byte that Dispatch appends to the payload.
TEST_F(Parsers, LengthFieldBeyondTheReceivedBytesReadsOnlyWhatArrived) {
  Beacon(AP, "lab", 6);
  std::vector<uint8_t> payload = CapturePayload(modeltest::DataFrame(STATION));
  payload[model::CAPTURE_FRAME_LENGTH] = 0xFF;  // claims 8191 bytes
  payload[model::CAPTURE_FRAME_LENGTH + 1] = 0x1F;
  Dispatch(model::BOARD_CAPTURE, payload);
  model::TableGuard guard(table);
  EXPECT_NE(guard.FindRecord(STATION_TEXT), nullptr);
  EXPECT_LE(state->Station(guard).frameLength, payload.size() + 1 - model::CAPTURE_HEADER_SIZE);
}

// The transmitter address fills bytes 10 to 15 of the frame, so 16 bytes are needed and 15 cut off
// its last one. The only record is that of AP.
TEST_F(Parsers, CaptureTooShortToNameItsTransmitterIsIgnored) {
  Beacon(AP, "lab", 6);
  std::vector<uint8_t> payload = CapturePayload(modeltest::DataFrame(STATION));
  payload.resize(model::CAPTURE_HEADER_SIZE + 15);
  payload[model::CAPTURE_FRAME_LENGTH] = 15;
  payload[model::CAPTURE_FRAME_LENGTH + 1] = 0;
  Dispatch(model::BOARD_CAPTURE, payload);
  EXPECT_EQ(table.CountRecords(), 1);
}

// The same fixture with the authorization check switched on; without that switch no alarm is
// raised.
class Alarm : public Parsers {
 protected:
  Alarm() { state->Switches().securityEnabled = 1; }
};

// The first frame puts the address on the unauthorized list. The later beacon and the data frame
// find it there, so three frames give one alarm.
TEST_F(Alarm, FirstValidFrameOfAnUnlistedAddressAlarmsOnceAndListsIt) {
  Beacon(AP, "lab", 6);
  Beacon(AP, "lab", 6);
  Data(AP);
  EXPECT_EQ(window.Count(WM_APP_UNAUTHORIZED_AP), 1);
  EXPECT_TRUE(state->IsUnauthorized(AP_TEXT));
  char mac[16];
  state->GetUnauthorizedMac(mac);
  EXPECT_STREQ(mac, AP_TEXT);
  EXPECT_EQ(RecordOf(AP_TEXT).unauthorized, 1);
}

// Two separate reasons for silence: AP is on the authorized list, while STATION is on no list but
// its only frame is damaged.
TEST_F(Alarm, AuthorizedAddressAndDamagedFramesRaiseNothing) {
  state->AddAuthorized(AP_TEXT);
  Beacon(AP, "lab", 6);
  Data(STATION, {.frameValid = 0});
  EXPECT_EQ(window.Count(WM_APP_UNAUTHORIZED_AP), 0);
  EXPECT_FALSE(state->IsUnauthorized(STATION_TEXT));
}

// Addresses are compared as text, case included, and frames yield upper-case hex. Entries must be
// added in upper case to have an effect.
TEST_F(Alarm, LowerCaseEntryNeverMatches) {
  state->AddAuthorized("02a0b1c2d3e4");
  Beacon(AP, "lab", 6);
  EXPECT_EQ(window.Count(WM_APP_UNAUTHORIZED_AP), 1);
}

TEST_F(Alarm, SecurityOffChangesNoList) {
  state->Switches().securityEnabled = 0;
  Beacon(AP, "lab", 6);
  Data(STATION);
  EXPECT_EQ(window.Count(WM_APP_UNAUTHORIZED_AP), 0);
  model::TableGuard guard(table);
  EXPECT_EQ(state->UnauthList(guard).count, 0u);
}

// 999 different entries leave no room. The new address cannot be listed, so the second beacon
// finds it as unknown as the first did.
TEST_F(Alarm, FullUnauthorizedListAlarmsAgainWithEveryFrame) {
  for (int i = 0; i < 999; ++i) state->AddUnauthorized(std::to_string(100000 + i).c_str());
  Beacon(AP, "lab", 6);
  Beacon(AP, "lab", 6);
  EXPECT_EQ(window.Count(WM_APP_UNAUTHORIZED_AP), 2);
}

// framesSeen counts both captures, frames only the one from the selected address, and the other
// station's frame leaves the level alone. The profile rises by one per entry from its base, so
// entry 43 is 100 + 43 = 143.
TEST_F(Parsers, SelectedAccessPointGetsItsFramesLevelAndProfile) {
  state->SelectAp(AP_TEXT, "lab");
  Beacon(AP, "lab", 6, {.rssi = -55, .profileBase = 100});
  Data(STATION);
  const model::SelectedAp ap = state->CopySelectedAp();
  EXPECT_EQ(ap.framesSeen, 2u);
  EXPECT_EQ(ap.frames, 1u);
  EXPECT_EQ(ap.rssi, -55);
  EXPECT_EQ(ap.profile[0], 100);
  EXPECT_EQ(ap.profile[43], 143);
  EXPECT_TRUE(state->SelectedApUpdated());
}

// A damaged capture from an address the table does not hold, through every message type that
// reaches a parser: it makes no record and raises no alarm, but it is air time, a capture
// examined and, when the address is the selected access point's, one of its frames, in error.
struct DamagedCase {
  std::string name;
  uint8_t messageType;
  bool beacon;  // the captured frame is a beacon, else a data frame
  bool known;   // the address already has a record
};

class DamagedCapture : public Parsers, public testing::WithParamInterface<DamagedCase> {
 protected:
  DamagedCapture() { state->Switches().securityEnabled = 1; }

  // Sends the damaged frame under the message type of the case and keeps its counted length, again
  // four bytes above the built frame, for the air-time check.
  void SendDamaged(const std::vector<uint8_t>& address) {
    const std::vector<uint8_t> frame =
        GetParam().beacon ? BeaconFrame(address, false, modeltest::SsidAndChannel("damaged", 6)) : modeltest::DataFrame(address);
    Dispatch(GetParam().messageType, CapturePayload(frame, {.rssi = -81, .frameValid = 0}));
    damagedFrameBytes_ = static_cast<uint32_t>(4 + frame.size());
  }

  uint32_t damagedFrameBytes_ = 0;
};

TEST_P(DamagedCapture, IsCountedAndMeasuredWithoutARecordOrAlarm) {
  // AP is authorized so that the opening beacon raises no alarm. STATION is authorized only where
  // it must send an intact frame first; in the other cases it stays unlisted, so the missing alarm
  // is due to the damage.
  state->AddAuthorized(AP_TEXT);
  Beacon(AP, "lab", 6);
  if (GetParam().known) {
    state->AddAuthorized(STATION_TEXT);
    Data(STATION, {.rssi = -40});
  }
  // Selected only after the setup frames, so that the counts below hold the damaged frame alone.
  state->SelectAp(STATION_TEXT, "");
  const int recordsBefore = table.CountRecords();
  const uint32_t airtimeBefore = state->Measured().airtime[model::RATE_11MBPS][6];
  // Forgets what the setup posted, so that the single refresh expected at the end belongs to the
  // damaged frame.
  window.posted.clear();

  SendDamaged(STATION);

  EXPECT_EQ(table.CountRecords(), recordsBefore);
  EXPECT_EQ(Find(STATION_TEXT) != nullptr, GetParam().known);
  if (GetParam().known) {
    EXPECT_EQ(RecordOf(STATION_TEXT).rssi, -81) << "an existing record is still refreshed";
  }
  EXPECT_EQ(state->Measured().airtime[model::RATE_11MBPS][6], airtimeBefore + 10 * damagedFrameBytes_);
  const model::SelectedAp ap = state->CopySelectedAp();
  EXPECT_EQ(ap.framesSeen, 1u);
  EXPECT_EQ(ap.frames, 1u);
  EXPECT_EQ(ap.rssi, -81);
  // One frame, in error, and the only one at any rate: 1 of 1 makes both percentages 100.
  EXPECT_EQ(ap.rateStats[model::RATE_11MBPS].errorCount, 1u);
  EXPECT_EQ(ap.rateStats[model::RATE_11MBPS].perPercent, 100.0);
  EXPECT_EQ(ap.rateStats[model::RATE_11MBPS].usePercent, 100.0);
  EXPECT_TRUE(state->SelectedApUpdated());
  EXPECT_EQ(window.Count(WM_APP_UNAUTHORIZED_AP), 0);
  EXPECT_FALSE(state->IsUnauthorized(STATION_TEXT));
  EXPECT_EQ(window.Count(model::WM_APP_REFRESH), 1);
}

// The beacon message types are paired with beacon frames only, the capture types with both kinds.
INSTANTIATE_TEST_SUITE_P(
    MessageTypes, DamagedCapture,
    testing::Values(DamagedCase{"capture_6_beacon", model::BOARD_CAPTURE, true, false},
                    DamagedCase{"capture_6_data", model::BOARD_CAPTURE, false, false},
                    DamagedCase{"capture_18_beacon", model::BOARD_CAPTURE_ALT, true, false},
                    DamagedCase{"capture_18_data", model::BOARD_CAPTURE_ALT, false, false},
                    DamagedCase{"beacon_9", model::BOARD_BEACON, true, false},
                    DamagedCase{"beacon_10", model::BOARD_BEACON_ALT, true, false},
                    DamagedCase{"capture_6_beacon_known", model::BOARD_CAPTURE, true, true},
                    DamagedCase{"capture_6_data_known", model::BOARD_CAPTURE, false, true},
                    DamagedCase{"beacon_9_known", model::BOARD_BEACON, true, true}),
    modeltest::CaseName());

// Three data frames (i = 0, 2, 4) and two beacons, each from a different address, plus the intact
// beacon make 6 seen. Only the intact one belongs to the selected access point and has a record.
TEST_F(Parsers, DamagedFramesFromUnknownAddressesCountAmongTheCapturesSeen) {
  state->SelectAp(AP_TEXT, "lab");
  Beacon(AP, "lab", 6);
  for (uint8_t i = 0; i < 5; ++i) {
    const std::vector<uint8_t> unknown = {0x02, 0x99, 0x00, 0x00, 0x00, i};
    if (i % 2 == 0) {
      Data(unknown, {.frameValid = 0});
    } else {
      Beacon(unknown, "x", 6, {.frameValid = 0});
    }
  }
  const model::SelectedAp ap = state->CopySelectedAp();
  EXPECT_EQ(ap.framesSeen, 6u);
  EXPECT_EQ(ap.frames, 1u);
  EXPECT_EQ(TableMacs(), std::vector<std::string>{AP_TEXT});
}

// Damage does not get a frame past the channel check: after a beacon for channel 7 not even the
// selected address is counted.
TEST_F(Parsers, DamagedFrameStillWaitsForTheTunedChannel) {
  Beacon(AP, "next door", 7);
  state->SelectAp(STATION_TEXT, "");
  Data(STATION, {.frameValid = 0});
  EXPECT_EQ(state->CopySelectedAp().framesSeen, 0u);
  EXPECT_EQ(AirtimeOnSix(), 0u);
}

}  // namespace
