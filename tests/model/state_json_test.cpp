// The model as the control socket's `state` answer shows it.
#include "model/state_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "link/board_link.h"
#include "link/pseudo_terminal.h"
#include "model/json_text.h"
#include "model_fixture.h"

namespace {

using modeltest::ModelTest;

using StateJson = ModelTest;

TEST_F(StateJson, NamesEveryFieldOfTheReceiverState) {
  const nlohmann::json j = model::ReceiverStateToJson(*state);
  // Only the presence of each name is checked: a renamed or dropped field fails with its name,
  // while an added one passes unnoticed.
  for (const char* name :
       {"boardMode", "forwardRecord", "forwardLength", "strongestRssi", "strongestMac", "strongestSsid", "authCount",
        "unauthCount", "authListChanged", "unauthListChanged", "channelSweep", "bandSweep", "beaconCapture",
        "stationCapture", "selectedAp", "rateCounterBytes", "unauthorizedMac", "tunedChannel", "previousChannel",
        "dsChannel", "beaconSsid", "batteryWarned", "logEnabled", "securityEnabled", "allStationMode", "tesselEnabled",
        "stampPending", "totalFrames", "beaconFrames", "dataFrames", "controlFrames", "managementFrames",
        "reservedFrames", "authFrames", "deauthFrames", "channelFrames", "channelFramesSum", "airtime",
        "selectedApUpdated", "channelChangePending", "requestedChannel", "rateWindows", "allRateWindow",
        "markerNumber", "decoderState", "serialNumber", "firmwareVersion", "boardConnected"}) {
    EXPECT_TRUE(j.contains(name)) << name;
  }
  EXPECT_EQ(j["serialNumber"], "XXXXXX");
  EXPECT_EQ(j["boardConnected"], false) << "a state without a board";
  // The JSON in j is a snapshot taken before this change, so the state has to be converted again
  // to see it.
  state->Link().boardConnected = true;
  EXPECT_EQ(model::ReceiverStateToJson(*state)["boardConnected"], true);
  EXPECT_EQ(j["tunedChannel"], 1);
  EXPECT_EQ(j["airtime"].size(), 5u);
  EXPECT_EQ(j["airtime"][0].size(), 15u);
  EXPECT_EQ(j["selectedAp"]["rssi"], -100);
  EXPECT_EQ(j["selectedAp"]["rateStats"].size(), 5u);
  EXPECT_TRUE(j["selectedAp"]["rateStats"][3].contains("perPercent"));
}

TEST_F(StateJson, TableInTableOrderAndListsInListOrder) {
  Tune(6);
  Beacon({0, 0, 0, 0, 0, 2}, "strong", 6, {.rssi = -40});
  // Sent second but expected first below, so the table is not in order of arrival: the record with
  // the lower address and the weaker signal comes ahead. The last argument makes the beacon
  // announce privacy, seen as 1 in the answer.
  Beacon({0, 0, 0, 0, 0, 1}, "weak", 6, {.rssi = -90}, true);
  state->AddAuthorized("000000000002");
  state->AddUnauthorized("000000000001");
  // The link and the capture log may be null, and the answer is still built.
  const nlohmann::json j = model::ModelToJson(*state, &gps, nullptr, nullptr);
  ASSERT_EQ(j["apTable"].size(), 2u);
  EXPECT_EQ(j["apTable"][0]["mac"], "000000000001");
  EXPECT_EQ(j["apTable"][0]["ssid"], "weak");
  EXPECT_EQ(j["apTable"][0]["privacy"], 1);
  EXPECT_EQ(j["apTable"][1]["rssi"], -40);
  EXPECT_EQ(j["authList"], nlohmann::json::array({"000000000002"}));
  EXPECT_EQ(j["unauthList"], nlohmann::json::array({"000000000001"}));
  EXPECT_EQ(j["gps"]["present"], false);
  EXPECT_EQ(j["receiver"]["beaconFrames"], 2);
}

// SSIDs are arbitrary bytes; the answer must still be valid UTF-8 that says which bytes came.
TEST_F(StateJson, SsidBytesOfEveryKindSurviveAsText) {
  // Each SSID byte becomes the character with the same number, so 0xE9 turns into U+00E9, which
  // takes two bytes in UTF-8. Copied raw, 0xFF would make the text invalid, since that byte never
  // occurs in UTF-8.
  Tune(6);
  std::string ssid = "caf";
  ssid += '\xE9';
  ssid += '\x01';
  ssid += '\xFF';
  ssid += '"';
  Beacon({0, 0, 0, 0, 0, 3}, ssid, 6);
  const nlohmann::json j = model::ModelToJson(*state, &gps, nullptr, nullptr);
  const std::string text = j.dump();  // would throw on invalid UTF-8
  EXPECT_EQ(j["apTable"][0]["ssid"], "caf\u00e9\u0001\u00ff\"");
  // JSON allows no raw control character inside a string, so the dumped text must hold the six
  // characters of the escape, not the byte 0x01 itself.
  EXPECT_NE(text.find("\\u0001"), std::string::npos);
}

// A port write that fails is counted, and the count is in the state answer's link object.
TEST_F(StateJson, LinkShowsThePortWritesThatFailed) {
  // Without a link the answer keeps the same fields, with zero and false in them.
  EXPECT_EQ(model::LinkToJson(nullptr)["portWriteFailures"], 0);
  EXPECT_EQ(model::LinkToJson(nullptr)["portOpen"], false);

  linktest::PseudoTerminal board;
  boardlink::BoardLink link(boardlink::BoardLinkSettings{board.SlavePath(), {}, 0, nullptr});
  ASSERT_TRUE(link.IsPortOpen());
  // The far end goes away after the port was opened, so the link still holds an open port when the
  // write fails.
  board.HangUp();
  const std::uint8_t mode[] = {0x11, 0x12, 0x03, 0x00, 0x11, 0x13};
  // Transmit succeeds even now because it only queues the message. The write is tried in
  // WritePending, which also takes the message off the queue: hence no pending message below, and
  // a failure counted as a failed write, not as a dropped message.
  ASSERT_TRUE(link.Transmit(mode, sizeof mode));
  EXPECT_EQ(link.WritePending(), 1u);

  const nlohmann::json j = model::LinkToJson(&link);
  EXPECT_EQ(j["portOpen"], true);
  EXPECT_EQ(j["portWriteFailures"], 1);
  EXPECT_EQ(j["droppedMessages"], 0);
  EXPECT_EQ(j["pendingMessages"], 0);

  EXPECT_EQ(model::ModelToJson(*state, nullptr, &link, nullptr)["link"], j);
}

TEST_F(StateJson, CaptureLogShowsWhatWaitsAndWhatWasDropped) {
  EXPECT_EQ(model::CaptureLogToJson(nullptr), (nlohmann::json{{"bufferedBytes", 0}, {"droppedRecords", 0}}));

  // Nothing is written here: the records only fill the buffer until it refuses them.
  record::CaptureLog log(1);
  const std::uint8_t payload[1000] = {};
  int refused = 0;
  // A nonzero result means the record was refused. Twenty payloads of 1000 bytes offer 20000
  // bytes, more than this log will buffer.
  for (int i = 0; i < 20; ++i) refused += log.AppendRecord(0x0A, payload, sizeof payload) != 0 ? 1 : 0;
  // Without at least one refusal, the comparison of dropped records below would only match 0 with
  // 0.
  ASSERT_GT(refused, 0);

  const nlohmann::json j = model::ModelToJson(*state, nullptr, nullptr, &log)["captureLog"];
  EXPECT_EQ(j["bufferedBytes"], log.BufferedBytes());
  EXPECT_EQ(j["droppedRecords"], refused);
}

TEST(JsonText, MapsEveryByteToOneCharacter) {
  // Byte 0x80 becomes U+0080, and the text ends at the zero byte, so the B behind it must not
  // appear.
  char field[4] = {'\x80', 'A', '\0', 'B'};
  EXPECT_EQ(model::JsonText(field), "\u0080A");
}

}  // namespace
