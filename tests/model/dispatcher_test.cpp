/*
 * Feeds the dispatcher one board message at a time and checks what it leaves behind. Dispatch
 * appends a good checksum, while DispatchRaw passes the bytes as they are, for the tests of the
 * checksum itself. The effects are then read from four places: the counters and texts in the
 * state, the records in the table, the messages posted to the window, and the messages recorded as
 * sent to the board. Each test gets a fresh fixture, so counts start at zero and the tuned channel
 * at 1.
 */
#include "model/dispatcher.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gps/gps_state.h"
#include "model_fixture.h"

namespace {

using model::WM_APP_FORWARD;
using model::WM_APP_REFRESH;
using modeltest::HostMessage;
using modeltest::ModelTest;

using Dispatcher = ModelTest;

// The zero goes in before Dispatch adds the checksum, so the text ends ahead of the checksum byte.
std::vector<uint8_t> Text(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

TEST_F(Dispatcher, RepaintsAfterEveryHandledTypeOnly) {
  // The other types, such as 0, 8 and 12, pass the checksum and mark the time stamp but post no
  // repaint. A handled type repaints even when its payload is of no use, as the single zero byte
  // sent here is for a channel report.
  const std::set<int> repainting = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 14, 18, 19};
  for (int type = 0; type < 256; ++type) {
    // Without this the count would include the repaints of earlier types.
    window.posted.clear();
    Dispatch(static_cast<uint8_t>(type), {0x00});
    EXPECT_EQ(window.Count(WM_APP_REFRESH), repainting.count(type) ? 1 : 0) << "type " << type;
    EXPECT_EQ(state->Link().stampPending, 1) << "type " << type;
  }
}

TEST_F(Dispatcher, DropsAFrameWhoseChecksumFails) {
  state->Switches().logEnabled = 1;
  std::vector<uint8_t> payload = modeltest::WithChecksum(4, {6});
  // The good checksum is 4 XOR 6 = 2. Flipping its low bit gives 3, so the whole frame XORs to 1
  // instead of 0.
  payload.back() ^= 0x01;
  DispatchRaw(4, payload);
  EXPECT_TRUE(window.posted.empty());
  // Channel 1 is the starting value, so the 6 in the frame was never stored.
  EXPECT_EQ(state->Measured().tunedChannel, 1);
  EXPECT_EQ(state->Link().stampPending, 0);
}

// A frame with no payload has only its type to check: only type 0 passes.
TEST_F(Dispatcher, ChecksumOfAnEmptyPayloadIsTheTypeItself) {
  DispatchRaw(3, {});
  EXPECT_EQ(state->Link().stampPending, 0);
  DispatchRaw(0, {});
  EXPECT_EQ(state->Link().stampPending, 1);
}

TEST_F(Dispatcher, FirmwareVersionAsksForTheSerialNumberWhichEndsTheHandshake) {
  Dispatch(model::BOARD_FIRMWARE_VERSION, Text("2.17"));
  Dispatch(model::BOARD_SERIAL_NUMBER, Text("123456"));
  char text[model::BOARD_TEXT_SIZE];
  state->GetFirmwareVersion(text);
  EXPECT_STREQ(text, "2.17");
  state->GetSerialNumber(text);
  EXPECT_STREQ(text, "123456");
  // The version message is answered with type 2, the serial number with type 8 carrying a 1. The
  // order is part of the check.
  EXPECT_EQ(state->sent, (std::vector<HostMessage>{{2, {}}, {8, {1}}}));
}

TEST_F(Dispatcher, BoardTextLongerThan31CharactersIsCut) {
  const std::string longText(40, 'V');
  Dispatch(model::BOARD_FIRMWARE_VERSION, Text(longText));
  char text[model::BOARD_TEXT_SIZE];
  state->GetFirmwareVersion(text);
  EXPECT_EQ(std::string(text), std::string(31, 'V'));
}

TEST_F(Dispatcher, TextWithoutZeroByteLeavesTheChecksumOut) {
  // With no zero byte, the checksum follows the '2' directly and would show up as a third
  // character if the copy took the whole payload.
  Dispatch(model::BOARD_SERIAL_NUMBER, {'4', '2'});
  char text[model::BOARD_TEXT_SIZE];
  state->GetSerialNumber(text);
  EXPECT_STREQ(text, "42");
}

TEST_F(Dispatcher, ModeAnswerSendsAPendingChannelOnce) {
  Dispatch(model::BOARD_MODE_ACK, {0});
  EXPECT_TRUE(state->sent.empty());
  // The request sends only the mode, {3, {2}}, and keeps the channel pending. The next mode answer
  // sends {4, {6}} and clears the mark, so the answer after that sends nothing.
  EXPECT_EQ(state->RequestChannelChange(6, model::MODE_CHANNEL_SPECTRUM), 0);
  Dispatch(model::BOARD_MODE_ACK, {0});
  Dispatch(model::BOARD_MODE_ACK, {0});
  EXPECT_EQ(state->sent, (std::vector<HostMessage>{{3, {2}}, {4, {6}}}));
  EXPECT_EQ(state->Link().channelChangePending, 0);
}

// The expected channels after the reports are dispatched in order. Both start at 1, so a case
// whose reports are all ignored expects 1 and 1.
struct ChannelCase {
  std::string name;
  std::vector<uint8_t> reports;
  uint8_t tuned;
  uint8_t previous;
};

class ChannelReport : public ModelTest, public testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelReport, SetsTunedAndPreviousChannel) {
  for (uint8_t channel : GetParam().reports) Dispatch(model::BOARD_CHANNEL, {channel});
  EXPECT_EQ(state->Measured().tunedChannel, GetParam().tuned);
  EXPECT_EQ(state->Measured().previousChannel, GetParam().previous);
}

// The cases sit on the edges of the accepted range: 0 and 15 are refused, 14 is taken. In the last
// one, 6 makes the pair 6 and 1, 200 leaves it alone, and 11 makes it 11 and 6, so a refused
// report does not become the previous channel either.
INSTANTIATE_TEST_SUITE_P(Reports, ChannelReport,
                         testing::Values(ChannelCase{"zero_ignored", {0}, 1, 1},
                                         ChannelCase{"fifteen_ignored", {15}, 1, 1},
                                         ChannelCase{"six_then_eleven", {6, 11}, 11, 6},
                                         ChannelCase{"fourteen", {14}, 14, 1},
                                         ChannelCase{"bad_between_good", {6, 200, 11}, 11, 6}),
                         modeltest::CaseName());

// Ageing takes two sweeps: one clears the seen mark of a record that was heard, and a later one
// removes the record if the mark is still clear. A transmitter heard between sweeps therefore
// stays.
TEST_F(Dispatcher, TheThirtiethChannelReportSweepsTheTableAndBadReportsDoNotCount) {
  Tune(6);
  Beacon({0, 1, 2, 3, 4, 5}, "lab", 6);  // heard: seen = 1
  for (int i = 1; i < 30; ++i) Dispatch(model::BOARD_CHANNEL_ALT, {6});
  ASSERT_EQ(table.CountRecords(), 1);
  Dispatch(model::BOARD_CHANNEL, {15});  // ignored, no tick
  Dispatch(model::BOARD_CHANNEL, {6});   // the 30th: clears seen
  EXPECT_EQ(table.CountRecords(), 1);
  for (int i = 0; i < 30; ++i) Tune(6);  // the 60th: unheard since, removed
  EXPECT_EQ(table.CountRecords(), 0);
}

// The pointer to member lets one test body read a different counter for each case; total is the
// expected totalFrames.
struct ClassCase {
  std::string name;
  uint8_t frameControl;
  std::atomic<uint32_t> model::Measurements::*counter;
  uint32_t total;
};

class FrameClass : public ModelTest, public testing::WithParamInterface<ClassCase> {};

TEST_P(FrameClass, CountsTheCaptureByItsFrameType) {
  // Everything but the frame control byte stays zero, including the header's valid flag and frame
  // length, so the class count must not depend on them.
  std::vector<uint8_t> payload(model::CAPTURE_HEADER_SIZE + 40, 0);
  payload[model::CAPTURE_FRAME_CONTROL] = GetParam().frameControl;
  Tune(6);
  Dispatch(model::BOARD_CAPTURE_ALT, payload);
  EXPECT_EQ((state->Measured().*GetParam().counter).load(), 1u);
  EXPECT_EQ(state->Measured().totalFrames, GetParam().total);
  // The channel counts go up by one even for the two classes that add two to the total.
  EXPECT_EQ(state->Measured().channelFrames[6], 1u);
  EXPECT_EQ(state->Measured().channelFramesSum, 1u);
}

using RS = model::Measurements;
// In the first frame control byte, bits 2 and 3 hold the type and bits 4 to 7 the subtype. 0xB0 is
// type 0, subtype 11 (authentication); 0xD4 is type 1 (control); 0x08 is type 2 (data); 0x0C is
// type 3 (reserved).
INSTANTIATE_TEST_SUITE_P(
    Classes, FrameClass,
    testing::Values(ClassCase{"beacon", 0x80, &RS::beaconFrames, 1}, ClassCase{"probe_response", 0x50, &RS::managementFrames, 1},
                    ClassCase{"authentication_counts_twice", 0xB0, &RS::authFrames, 2},
                    ClassCase{"deauthentication_counts_twice", 0xC0, &RS::deauthFrames, 2},
                    ClassCase{"control", 0xD4, &RS::controlFrames, 1}, ClassCase{"data", 0x08, &RS::dataFrames, 1},
                    ClassCase{"reserved", 0x0C, &RS::reservedFrames, 1}),
    modeltest::CaseName());

TEST_F(Dispatcher, BeaconMessagesCountOnTheTunedChannel) {
  Tune(3);
  Dispatch(model::BOARD_BEACON, modeltest::CapturePayload(modeltest::BeaconFrame({2, 0, 0, 0, 0, 1}, false, modeltest::SsidAndChannel("x", 3))));
  // A single byte is no parsable beacon, yet it is counted: two beacons on channel 3 but only one
  // record in the table.
  Dispatch(model::BOARD_BEACON_ALT, {0});
  EXPECT_EQ(state->Measured().beaconFrames, 2u);
  EXPECT_EQ(state->Measured().channelFrames[3], 2u);
  EXPECT_EQ(state->Measured().managementFrames, 0u);  // these types are not sorted by frame class
  EXPECT_EQ(table.CountRecords(), 1);
}

TEST_F(Dispatcher, RateCountersOverwriteRowsZeroToThreeOfTheTunedColumn) {
  Tune(3);
  {
    // Row 4 (other rates) is the parsers' own: a frame at a rate outside 802.11b.
    Beacon({2, 0, 0, 0, 0, 1}, "x", 3, {.signal = 0x0B});
  }
  const uint32_t otherBefore = state->Measured().airtime[4][3];
  // Makes the later comparison mean something: a row that was zero from the start could not show
  // that it had been left alone.
  ASSERT_GT(otherBefore, 0u);
  // A marker in the neighbouring column, channel 4, to show that only the tuned column is written.
  state->Measured().airtime[0][4] = 77;
  // Four 32-bit counters, low byte first, so the last four bytes 04 03 02 01 read as 0x01020304.
  Dispatch(model::BOARD_RATE_COUNTERS, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0x04, 0x03, 0x02, 0x01});
  EXPECT_EQ(state->Measured().airtime[0][3], 1u);
  EXPECT_EQ(state->Measured().airtime[1][3], 2u);
  EXPECT_EQ(state->Measured().airtime[2][3], 3u);
  EXPECT_EQ(state->Measured().airtime[3][3], 0x01020304u);
  EXPECT_EQ(state->Measured().airtime[4][3], otherBefore);
  EXPECT_EQ(state->Measured().airtime[0][4], 77u);
  uint8_t raw[model::RATE_COUNTER_BYTES];
  state->GetRateCounterBytes(raw);
  // The raw copy keeps the order of arrival: byte 12 is the first byte of the fourth counter.
  EXPECT_EQ(raw[12], 0x04);
}

TEST_F(Dispatcher, LowBatteryWarnsOnceAndStillStoresTheCounters) {
  Tune(5);
  Dispatch(model::BOARD_LOW_BATTERY, {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Dispatch(model::BOARD_LOW_BATTERY, {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Must stop the test on failure, since the next line indexes the first warning.
  ASSERT_EQ(window.warnings.size(), 1u);
  EXPECT_EQ(window.warnings[0].first, "WARNING: Vestrel Battery is Low!");
  EXPECT_EQ(state->Link().batteryWarned, 1);
  // The 8 of the second message has replaced the 9, so the missing second warning does not mean
  // that the message was dropped.
  EXPECT_EQ(state->Measured().airtime[0][5], 8u);
}

TEST_F(Dispatcher, FixedSizeCopiesReadZerosPastAShortPayload) {
  // Fills the sweep with a non-zero pattern, so samples the short message fails to overwrite would
  // still read 0x1111.
  std::vector<uint8_t> band(model::BAND_SWEEP_BYTES, 0x11);
  Dispatch(model::BOARD_BAND_SWEEP, band);
  Dispatch(model::BOARD_BAND_SWEEP, {0x22, 0x22});
  const model::BandSpectrum spectrum = state->ReadBandSweep();
  EXPECT_EQ(spectrum.samples[0], 0x2222);
  // The checksum byte of the short message lands in the second sample, then zeros.
  EXPECT_EQ(spectrum.samples[1] & 0xFF00, 0);
  EXPECT_EQ(spectrum.samples[272], 0);
}

TEST_F(Dispatcher, GpsMessageIsDecodedAndForwardedOnlyWhileTheInterfaceIsOn) {
  std::vector<uint8_t> record(gps::GPS_RECORD_SIZE, 0);
  record[gps::GPS_MONTH] = 7;
  Dispatch(model::BOARD_GPS, record);
  EXPECT_TRUE(gps.present);
  EXPECT_EQ(gps.month, 7);
  EXPECT_EQ(window.Count(WM_APP_FORWARD), 0);
  // Decoding does not depend on the switch, but with it off nothing is kept for forwarding.
  EXPECT_EQ(state->CopyForward().bytes.size(), 0u);

  state->Switches().tesselEnabled = 1;
  Dispatch(model::BOARD_GPS, record);
  EXPECT_EQ(window.Count(WM_APP_FORWARD), 1);
  // The forwarded copy starts with the message type, ahead of the payload.
  EXPECT_EQ(state->CopyForward().bytes.at(0), model::BOARD_GPS);
  // The forward message goes before the repaint.
  EXPECT_EQ(window.posted.back(), WM_APP_REFRESH);
}

TEST_F(Dispatcher, ShortGpsMessageIsNotDecoded) {
  // Even with its checksum byte this is shorter than a GPS record, so it is not decoded; the
  // repaint is posted all the same.
  Dispatch(model::BOARD_GPS, std::vector<uint8_t>(100, 1));
  EXPECT_FALSE(gps.present);
  EXPECT_EQ(window.Count(WM_APP_REFRESH), 1);
}

TEST_F(Dispatcher, EveryFrameWithAGoodChecksumMarksATimeStampDue) {
  EXPECT_EQ(state->Link().stampPending, 0);
  // Type 8 posts no repaint, which shows that the time stamp depends on the checksum alone and not
  // on the type being handled.
  Dispatch(8, {0x55});
  EXPECT_EQ(state->Link().stampPending, 1);
  EXPECT_TRUE(window.posted.empty());
}

}  // namespace
