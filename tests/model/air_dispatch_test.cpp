// The air extension in the dispatcher: offered only to a board that announced it, acted on only
// once switched on, forgotten at every new handshake; its 2.4 GHz captures counted exactly as the
// original board's, its 5 GHz ones with their band, channel, width and standard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/extended_messages.h"
#include "model/dispatcher.h"
#include "model/state_json.h"
#include "model_fixture.h"

namespace {

using model::WM_APP_REFRESH;
using modeltest::Append;
using modeltest::CapturePayload;
using modeltest::CaptureSpec;
using modeltest::HostMessage;
using modeltest::ModelTest;
using nlohmann::json;

const std::vector<uint8_t> AP = {0x00, 0x0D, 0x58, 0x00, 0x00, 0x01};
const std::vector<uint8_t> OTHER_AP = {0x00, 0x0D, 0x58, 0x00, 0x00, 0x02};
const std::vector<uint8_t> STATION = {0x00, 0x0D, 0x58, 0x00, 0x00, 0x07};

std::vector<uint8_t> Text(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// A capture heard at `mhz`, of the PHY given, around a type 6 payload.
std::vector<uint8_t> AirCapture(int mhz, const air::Phy& phy, const std::vector<uint8_t>& capture) {
  boardlink::AirCapture message;
  message.frequencyMhz = mhz;
  message.phy = phy;
  message.capture = capture;
  return *boardlink::EncodeAirCapture(message);
}

air::Phy Dsss11() {
  air::Phy phy;
  phy.rate100kbps = 110;
  return phy;
}

std::vector<uint8_t> AirChannel(int mhz) { return *boardlink::EncodeAirChannel({mhz, air::ChannelWidth::MHz20, mhz}); }

// A 5 GHz beacon: its SSID, OFDM rates, HT Capabilities and an HT Operation of primary channel
// 36 with the secondary above (40 MHz).
std::vector<uint8_t> FiveGhzBeaconElements() {
  std::vector<uint8_t> e;
  Append(e, {0x00, 0x04, 'F', 'I', 'V', 'E'});
  Append(e, {0x01, 0x03, 0x8C, 0x98, 0xB0});
  e.push_back(45), e.push_back(26), e.insert(e.end(), 26, 0);
  e.push_back(61), e.push_back(22), e.push_back(36), e.push_back(0x05), e.insert(e.end(), 20, 0);
  return e;
}

class AirDispatch : public ModelTest {
 protected:
  // The handshake of a board that announces the extension and switches it on.
  void SwitchOn(uint8_t bands = 0x03) {
    Dispatch(model::BOARD_FIRMWARE_VERSION, boardlink::AnnouncingFirmwareBody("kq3-radio", 1));
    Dispatch(model::BOARD_SERIAL_NUMBER, Text("02000000"));
    Dispatch(boardlink::BOARD_AIR_ENABLED, boardlink::EncodeAirEnabled({1, bands}));
  }
  const model::ApRecord& Record(const char* mac) {
    const model::ApRecord* r = Find(mac);
    EXPECT_NE(r, nullptr) << mac;
    static const model::ApRecord none;
    return r ? *r : none;
  }
};

TEST_F(AirDispatch, OnlyABoardThatAnnouncedItIsOfferedTheExtensionAfterTheHandshake) {
  Dispatch(model::BOARD_FIRMWARE_VERSION, boardlink::AnnouncingFirmwareBody("kq3-radio", 1));
  Dispatch(model::BOARD_SERIAL_NUMBER, Text("02000000"));
  EXPECT_EQ(state->sent, (std::vector<HostMessage>{{2, {}}, {8, {1}}, {boardlink::HOST_AIR_ENABLE, {1}}}));
  char text[model::BOARD_TEXT_SIZE];
  state->GetFirmwareVersion(text);
  EXPECT_STREQ(text, "kq3-radio") << "the announcement is not part of the text";
  EXPECT_EQ(state->Link().airAnnounced, 1);
  EXPECT_EQ(state->Link().airEnabled, 0) << "on only once the board says so";
  Dispatch(boardlink::BOARD_AIR_ENABLED, boardlink::EncodeAirEnabled({1, 0x07}));
  EXPECT_EQ(state->Link().airEnabled, 1);
  EXPECT_EQ(state->Link().airBands, 0x07);

  // The original board plugged in next: asked who it is, it announces nothing and is offered nothing.
  state->sent.clear();
  Dispatch(model::BOARD_FIRMWARE_VERSION, Text("3.61"));
  Dispatch(model::BOARD_SERIAL_NUMBER, Text("VB0001"));
  EXPECT_EQ(state->sent, (std::vector<HostMessage>{{2, {}}, {8, {1}}}));
  EXPECT_EQ(state->Link().airAnnounced, 0);
  EXPECT_EQ(state->Link().airEnabled, 0);
  EXPECT_EQ(state->Link().airBands, 0);
}

// Zero padding after the text, or anything but the mark, announces nothing.
TEST_F(AirDispatch, AFirmwareTextWithOtherBytesAfterItsZeroAnnouncesNothing) {
  for (const std::vector<uint8_t>& body : {std::vector<uint8_t>{'3', '.', '6', '1', 0, 0, 0, 0, 0},
                                           std::vector<uint8_t>{'3', 0, 'A', 'I', 'R', 0},
                                           std::vector<uint8_t>{'3', 0, 'A', 'I', 'X', 1}}) {
    state->sent.clear();
    Dispatch(model::BOARD_FIRMWARE_VERSION, body);
    Dispatch(model::BOARD_SERIAL_NUMBER, Text("VB0001"));
    EXPECT_EQ(state->sent, (std::vector<HostMessage>{{2, {}}, {8, {1}}}));
  }
}

// A board that was not offered the extension, or has not switched it on, is not believed: its
// extension types stay what they were, nothing, with no repaint (the original board's line noise).
TEST_F(AirDispatch, TheExtensionsMessagesCountOnlyOnceItIsOn) {
  const auto beacon = CapturePayload(modeltest::BeaconFrame(AP, false, modeltest::SsidAndChannel("NET", 6)));
  auto unsolicited = [&] {
    window.posted.clear();
    Dispatch(boardlink::BOARD_AIR_CHANNEL, AirChannel(2437));
    Dispatch(boardlink::BOARD_AIR_CAPTURE, AirCapture(2437, Dsss11(), beacon));
    EXPECT_EQ(window.Count(WM_APP_REFRESH), 0);
    EXPECT_EQ(state->Measured().tunedMhz, 0);
    EXPECT_EQ(state->Measured().totalFrames, 0u);
  };
  unsolicited();
  Dispatch(boardlink::BOARD_AIR_ENABLED, boardlink::EncodeAirEnabled({1, 0x03}));  // never offered
  EXPECT_EQ(state->Link().airEnabled, 0);
  unsolicited();
  Dispatch(model::BOARD_FIRMWARE_VERSION, boardlink::AnnouncingFirmwareBody("kq3-radio", 1));
  unsolicited();  // offered, not yet on
}

// The same air heard by the original board and through the extension leaves the same counters
// and the same table.
TEST_F(AirDispatch, TwoPointFourGigahertzCapturesCountExactlyAsTheOriginalBoards) {
  CaptureSpec damaged;
  damaged.frameValid = 0;
  CaptureSpec slow;
  slow.signal = modeltest::SIGNAL_1MBPS;
  const std::vector<std::vector<uint8_t>> captures = {
      CapturePayload(modeltest::BeaconFrame(AP, true, modeltest::SsidAndChannel("NET", 6))),
      CapturePayload(modeltest::BeaconFrame(OTHER_AP, false, modeltest::SsidAndChannel("NEXT", 5))),
      CapturePayload(modeltest::DataFrame(STATION), slow),
      CapturePayload(modeltest::BeaconFrame(AP, true, modeltest::SsidAndChannel("NET", 6))),
      CapturePayload(modeltest::DataFrame(STATION)),
      CapturePayload(modeltest::DataFrame(AP), damaged),
  };
  auto counters = [](const json& receiver) {
    json kept;
    for (const char* field : {"tunedChannel", "previousChannel", "dsChannel", "tunedMhz", "totalFrames", "beaconFrames",
                              "dataFrames", "managementFrames", "channelFrames", "channelFramesSum", "airtime",
                              "beaconCapture", "stationCapture", "selectedAp", "beaconSsid"})
      kept[field] = receiver[field];
    return kept;
  };

  state->SelectAp("000D58000001", "NET");
  Dispatch(model::BOARD_CHANNEL, {6});
  for (const auto& c : captures) Dispatch(model::BOARD_CAPTURE, c);
  const json originalTable = model::ApTableToJson(table);
  const json originalCounters = counters(model::ReceiverStateToJson(*state));

  model::ApTable extendedTable;
  modeltest::RecordingWindow extendedWindow;
  modeltest::RecordingState extended(&extendedWindow, &extendedTable);
  auto dispatch = [&](uint8_t type, const std::vector<uint8_t>& body) {
    const auto payload = modeltest::WithChecksum(type, body);
    model::DispatchFrame(&extended, type, payload.data(), static_cast<uint16_t>(payload.size()));
  };
  dispatch(model::BOARD_FIRMWARE_VERSION, boardlink::AnnouncingFirmwareBody("kq3-radio", 1));
  dispatch(boardlink::BOARD_AIR_ENABLED, boardlink::EncodeAirEnabled({1, 0x01}));
  extended.SelectAp("000D58000001", "NET");
  dispatch(boardlink::BOARD_AIR_CHANNEL, AirChannel(2437));
  for (std::size_t i = 0; i < captures.size(); ++i) {
    air::Phy phy = Dsss11();
    phy.rate100kbps = i == 2 ? 10 : 110;
    dispatch(boardlink::BOARD_AIR_CAPTURE, AirCapture(2437, phy, captures[i]));
  }
  EXPECT_EQ(model::ApTableToJson(extendedTable), originalTable);
  EXPECT_EQ(counters(model::ReceiverStateToJson(extended)), originalCounters);
  EXPECT_EQ(originalCounters["totalFrames"], 6);
  EXPECT_EQ(originalTable.size(), 2u) << originalTable.dump();
}

TEST_F(AirDispatch, AFiveGigahertzBeaconGivesItsBandChannelWidthAndStandard) {
  SwitchOn();
  Dispatch(model::BOARD_CHANNEL, {11});
  Dispatch(boardlink::BOARD_AIR_CHANNEL, AirChannel(5180));
  EXPECT_EQ(state->Measured().tunedChannel, 0) << "no 2.4 GHz channel is tuned";
  EXPECT_EQ(state->Measured().previousChannel, 11);
  EXPECT_EQ(state->Measured().tunedMhz, 5180);

  air::Phy ofdm;
  ofdm.phyClass = air::PhyClass::Ofdm;
  ofdm.rate100kbps = 60;
  CaptureSpec noDsss;
  noDsss.signal = 0;
  Dispatch(boardlink::BOARD_AIR_CAPTURE,
           AirCapture(5180, ofdm, CapturePayload(modeltest::BeaconFrame(AP, true, FiveGhzBeaconElements()), noDsss)));
  const model::ApRecord& ap = Record("000D58000001");
  EXPECT_STREQ(ap.ssid, "FIVE");
  EXPECT_EQ(ap.kind, model::KIND_ACCESS_POINT);
  EXPECT_EQ(ap.channel, 36);
  EXPECT_EQ(ap.band, air::Band::GHz5);
  EXPECT_EQ(ap.primaryMhz, 5180);
  EXPECT_EQ(ap.width, air::ChannelWidth::MHz40);
  EXPECT_EQ(ap.centreMhz, 5190);
  EXPECT_EQ(ap.standard, model::WifiStandard::N);
  EXPECT_EQ(ap.strongestRate100kbps, 60u);
  EXPECT_EQ(state->Measured().beaconFrames, 1u);
  EXPECT_EQ(state->Measured().channelFramesSum, 1u);
  for (const auto& count : state->Measured().channelFrames) EXPECT_EQ(count, 0u) << "counted on a 2.4 GHz channel";

  // Its station's data, at an HT rate: a station record of the same channel, the rate the strongest.
  air::Phy ht;
  ht.phyClass = air::PhyClass::Ht;
  ht.mcs = 7;
  ht.rate100kbps = 650;
  Dispatch(boardlink::BOARD_AIR_CAPTURE, AirCapture(5180, ht, CapturePayload(modeltest::DataFrame(STATION), noDsss)));
  const model::ApRecord& station = Record("000D58000007");
  EXPECT_EQ(station.kind, model::KIND_STATION);
  EXPECT_EQ(station.channel, 36);
  EXPECT_EQ(station.band, air::Band::GHz5);
  EXPECT_EQ(station.primaryMhz, 5180);
  EXPECT_EQ(station.standard, model::WifiStandard::N);
  EXPECT_EQ(station.strongestRate100kbps, 650u);

  const json records = model::ApTableToJson(table);
  const json& shown = records[0]["mac"] == "000D58000001" ? records[0] : records[1];
  EXPECT_EQ(shown["band"], "5 GHz");
  EXPECT_EQ(shown["frequencyMhz"], 5180);
  EXPECT_EQ(shown["widthMhz"], 40);
  EXPECT_EQ(shown["centreMhz"], 5190);
  EXPECT_EQ(shown["standard"], "802.11n");
  EXPECT_EQ(shown["strongestRate100kbps"], 60);
}

// A 5 GHz beacon heard on another channel than the one it names is a neighbour's, and stays out.
TEST_F(AirDispatch, AFiveGigahertzBeaconHeardOffItsChannelMakesNoRecord) {
  SwitchOn();
  Dispatch(boardlink::BOARD_AIR_CHANNEL, AirChannel(5200));
  air::Phy ofdm;
  ofdm.phyClass = air::PhyClass::Ofdm;
  ofdm.rate100kbps = 60;
  Dispatch(boardlink::BOARD_AIR_CAPTURE,
           AirCapture(5200, ofdm, CapturePayload(modeltest::BeaconFrame(AP, true, FiveGhzBeaconElements()))));
  EXPECT_TRUE(TableMacs().empty());
  Dispatch(boardlink::BOARD_AIR_CAPTURE, AirCapture(5200, ofdm, CapturePayload(modeltest::DataFrame(STATION))));
  EXPECT_TRUE(TableMacs().empty()) << "a data frame after a beacon of another channel";
}

// A channel report by frequency ages the table as type 4 does, on any band; a damaged one does not.
TEST_F(AirDispatch, ChannelReportsByFrequencyAgeTheTableAsTypeFourDoes) {
  SwitchOn();
  Dispatch(boardlink::BOARD_AIR_CHANNEL, AirChannel(2437));
  Beacon({0, 1, 2, 3, 4, 5}, "lab", 6);
  for (int i = 1; i < 30; ++i) Dispatch(boardlink::BOARD_AIR_CHANNEL, AirChannel(i % 2 ? 5180 : 2437));
  ASSERT_EQ(table.CountRecords(), 1);
  Dispatch(boardlink::BOARD_AIR_CHANNEL, AirChannel(5180));
  EXPECT_EQ(table.CountRecords(), 1);  // the 30th clears seen
  // 5180 MHz at 80 MHz centred at 5230: the primary is outside its width.
  const std::vector<uint8_t> outside = {0x3C, 0x14, 2, 0x6E, 0x14};
  for (int i = 0; i < 30; ++i) Dispatch(boardlink::BOARD_AIR_CHANNEL, outside);
  EXPECT_EQ(table.CountRecords(), 1) << "damaged reports do not count";
  for (int i = 0; i < 30; ++i) Dispatch(boardlink::BOARD_AIR_CHANNEL, AirChannel(5745));  // the 60th: removed
  EXPECT_EQ(table.CountRecords(), 0);
}

// Once the extension is on, the screens' channel change goes by frequency.
TEST_F(AirDispatch, AChannelChangeGoesByFrequencyOnceTheExtensionIsOn) {
  SwitchOn();
  state->sent.clear();
  EXPECT_EQ(state->RequestChannelChange(6, model::MODE_ONE_CHANNEL), 0);
  Dispatch(model::BOARD_MODE_ACK, {0});
  EXPECT_EQ(state->sent, (std::vector<HostMessage>{{3, {model::MODE_ONE_CHANNEL}},
                                                   {boardlink::HOST_AIR_SET_CHANNEL, AirChannel(2437)}}));
}

}  // namespace
