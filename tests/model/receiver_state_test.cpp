/*
 * Checks the values a receiver state starts with, then how selecting an access point and receiving
 * a channel sweep change it. The tests share the fixture's state, table and window, and the suite
 * name is only an alias of that fixture. Data about the selected access point is reached through a
 * guard on the table, while a sweep enters as a board message through Dispatch and is read back
 * from the state.
 */
#include "model/receiver_state.h"

#include <gtest/gtest.h>

#include <string>

#include "gps/gps_state.h"
#include "model_fixture.h"

namespace {

using modeltest::ModelTest;

using ReceiverState = ModelTest;

TEST_F(ReceiverState, FreshRecordReportsChannelOneAndTheBoardsPlaceholderTexts) {
  char text[model::BOARD_TEXT_SIZE];
  state->GetSerialNumber(text);
  EXPECT_STREQ(text, "XXXXXX");
  state->GetFirmwareVersion(text);
  EXPECT_STREQ(text, "0.00");
  EXPECT_EQ(state->Measured().tunedChannel, 1);
  EXPECT_EQ(state->Measured().previousChannel, 1);
  EXPECT_EQ(state->Link().requestedChannel, 1);
  // Unlike the three channels above, this one starts at 0, which is no channel number.
  EXPECT_EQ(state->Measured().dsChannel, 0);
  EXPECT_EQ(state->GetDecoderState(), 0);
  EXPECT_EQ(state->MainWindow(), &window);
}

TEST_F(ReceiverState, FreshRecordHasEveryCounterZeroAndEverySwitchOff) {
  const model::Measurements& m = state->Measured();
  // The counters are listed by address because they are read in place with load(), and one list
  // needs them all to have the same type.
  for (const auto* counter : {&m.totalFrames, &m.beaconFrames, &m.dataFrames, &m.controlFrames, &m.managementFrames,
                              &m.reservedFrames, &m.authFrames, &m.deauthFrames, &m.channelFramesSum}) {
    EXPECT_EQ(counter->load(), 0u);
  }
  for (const auto& c : state->Measured().channelFrames) EXPECT_EQ(c.load(), 0u);
  for (const auto& row : state->Measured().airtime) {
    for (const auto& c : row) EXPECT_EQ(c.load(), 0u);
  }
  const model::BoardLinkState& link = state->Link();
  const model::UserSwitches& switches = state->Switches();
  for (const auto* flag : {&link.boardMode, &link.batteryWarned, &switches.logEnabled, &switches.securityEnabled,
                           &switches.allStationMode, &switches.tesselEnabled, &link.stampPending,
                           &link.channelChangePending}) {
    EXPECT_EQ(flag->load(), 0);
  }
  EXPECT_FALSE(state->SelectedApUpdated());
  EXPECT_EQ(state->Switches().markerNumber, 0);
}

TEST_F(ReceiverState, StartsWithNoAccessPointSelected) {
  const model::SelectedAp ap = state->CopySelectedAp();
  EXPECT_STREQ(ap.mac, "");
  EXPECT_EQ(ap.rssi, -100);
  EXPECT_EQ(ap.frames, 0u);
  EXPECT_EQ(ap.framesSeen, 0u);
}

// The GPS state is the process objects' to make and publish (tests/app/process_objects_test.cpp);
// a receiver state made alone, as every test makes one, publishes nothing.
TEST_F(ReceiverState, LeavesTheGpsStateToTheProcessObjects) {
  EXPECT_EQ(gps::g_pGps, nullptr);
  // Destroying the state must leave the pointer null too, not only creating it.
  state.reset();
  EXPECT_EQ(gps::g_pGps, nullptr);
}

TEST_F(ReceiverState, SelectingAnAccessPointStartsItsStatisticsAfresh) {
  state->SelectAp("00A0F8123456", "lab");
  {
    // The block drops this guard before SelectAp is called again. The values set under it are
    // nonzero so that the zeros expected afterwards can only come from a reset.
    model::TableGuard guard(table);
    state->Tracking(guard).selectedAp.frames = 7;
    state->Tracking(guard).allRateWindow.count = 3;
  }
  state->SelectAp("00A0F8ABCDEF", "office");
  model::TableGuard guard(table);
  const model::SelectedApTracking& tracking = state->Tracking(guard);
  EXPECT_STREQ(tracking.selectedAp.mac, "00A0F8ABCDEF");
  EXPECT_STREQ(tracking.selectedAp.ssid, "office");
  EXPECT_EQ(tracking.selectedAp.frames, 0u);
  EXPECT_EQ(tracking.allRateWindow.count, 0);
}

TEST_F(ReceiverState, SweepsAreCopiedOutDecoded) {
  std::vector<uint8_t> sweep(model::CHANNEL_SWEEP_BYTES, 0);
  sweep[0] = 6;
  // Samples are signed 16-bit numbers, low byte first, from offset 2 on: 0x9C then 0xFF is 0xFF9C,
  // or -100.
  sweep[2] = 0x9C;  // -100
  sweep[3] = 0xFF;
  // Sample 63 starts at 2 + 2 * 63 = 128, so 0x01 here over a zero low byte gives 0x100.
  sweep[129] = 0x01;  // last sample's high byte
  Dispatch(model::BOARD_CHANNEL_SWEEP, sweep);
  const model::ChannelSpectrum spectrum = state->ReadChannelSweep();
  EXPECT_EQ(spectrum.channel, 6);
  EXPECT_EQ(spectrum.samples[0], -100);
  EXPECT_EQ(spectrum.samples[63], 0x100);
}

}  // namespace
