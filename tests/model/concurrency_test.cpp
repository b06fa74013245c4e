// The receive thread and the user-interface thread on one model at once, as in a run: this test
// earns its keep under the thread sanitizer (the "tsan" preset), where any unguarded access fails.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "model/state_json.h"
#include "model_fixture.h"
#include "record/capture_log.h"

namespace {

using modeltest::CapturePayload;
using modeltest::ModelTest;

// Each round sends 22 messages (8 beacon captures, 8 data captures and 6 others), so 400 rounds
// make 8800 dispatches for the other thread to run against.
constexpr int RECEIVE_ROUNDS = 400;

// A message for each handler that touches shared state.
std::vector<std::pair<uint8_t, std::vector<uint8_t>>> OneRound(int round) {
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> messages;
  for (uint8_t i = 0; i < 8; ++i) {
    // The fifth byte carries the round, so each round brings eight new transmitters until it
    // wraps: round 256 repeats the addresses of round 0. Odd values of i announce privacy.
    const std::vector<uint8_t> address = {0x02, 0, 0, 0, static_cast<uint8_t>(round & 0xFF), i};
    // Runs from -40 at i = 0 down to -89 at i = 7, which stays inside int8_t.
    const int8_t rssi = static_cast<int8_t>(-40 - 7 * i);
    messages.push_back({model::BOARD_CAPTURE, CapturePayload(modeltest::BeaconFrame(address, i & 1, modeltest::SsidAndChannel("net", 6)),
                                                             {.rssi = rssi})});
    messages.push_back({model::BOARD_CAPTURE, CapturePayload(modeltest::DataFrame({0x04, 0, 0, 0, 0, i}), {.rssi = rssi})});
  }
  messages.push_back({model::BOARD_CHANNEL, {6}});
  messages.push_back({model::BOARD_GPS, std::vector<uint8_t>(152, static_cast<uint8_t>(round))});
  messages.push_back({model::BOARD_RATE_COUNTERS, std::vector<uint8_t>(16, 1)});
  messages.push_back({model::BOARD_BAND_SWEEP, std::vector<uint8_t>(546, 2)});
  messages.push_back({model::BOARD_CHANNEL_SWEEP, std::vector<uint8_t>(130, 3)});
  messages.push_back({model::BOARD_SERIAL_NUMBER, {'1', '2', 0}});
  return messages;
}

class ModelUnderTwoThreads : public ModelTest {
 protected:
  ModelUnderTwoThreads() {
    dispatchTo.captureLog = &log;
    // mkdtemp writes the real name over the six X characters, so it needs this writable string and
    // not a constant one.
    std::string pattern = (std::filesystem::temp_directory_path() / "kq3-threads-XXXXXX").string();
    folder = mkdtemp(pattern.data());
  }
  ~ModelUnderTwoThreads() override {
    std::filesystem::remove_all(folder);
  }

  // Lives in the derived class while dispatchTo in the base holds its plain address, so nothing
  // may be dispatched once this fixture's own members are gone.
  record::CaptureLog log{1};
  std::filesystem::path folder;
};

TEST_F(ModelUnderTwoThreads, ReceiveThreadAndScreensShareTheModelSafely) {
  state->Switches().logEnabled = 1;
  state->Switches().securityEnabled = 1;
  state->Switches().tesselEnabled = 1;
  // This is the address of i = 1 in round 0, sent again in round 256, so the selection names a
  // transmitter that the receive thread really reports.
  state->SelectAp("020000000001", "net");
  Tune(6);

  // Cleared only after the last dispatch. It must be atomic, because the loop below reads it while
  // the receive thread may be writing it.
  std::atomic<bool> receiving{true};
  std::thread receiveThread([&] {
    for (int round = 0; round < RECEIVE_ROUNDS; ++round) {
      for (const auto& [type, payload] : OneRound(round)) Dispatch(type, payload);
    }
    receiving = false;
  });

  // The user-interface thread: walks, clears, edits, selects, copies, flushes, as screens do.
  int walks = 0;
  std::vector<uint8_t> forward(512);
  // The second condition gives at least ten walks even when the receive thread finishes first.
  while (receiving || walks < 10) {
    {
      // The record pointers and the list reference are used only while this guard lives. The block
      // ends it before the calls below, which go to the table and the state from outside the
      // guard.
      model::TableGuard guard(table);
      // Starts at the lowest int8_t value, so a table that has just been cleared passes the check
      // too.
      int strongest = -128;
      for (const model::ApRecord* r = guard.NthRecord(1); r != nullptr; r = guard.NextRecord(r)) {
        strongest = std::max<int>(strongest, r->rssi);
      }
      EXPECT_LE(strongest, 0);
      const model::MacList& unauth = state->UnauthList(guard);
      EXPECT_LE(unauth.count, model::MAC_LIST_LIMIT);
    }
    // The periods 7, 5, 3, 11 and 13 share no factor, so the actions meet in changing
    // combinations. Walk 0 runs all of them, which ensures at least one flush.
    if (walks % 7 == 0) table.ClearRecords();
    if (walks % 5 == 0) state->ClearUnauthorized();
    state->AddAuthorized("020000000003");
    if (walks % 3 == 0) state->RemoveAuthorized(0);
    if (walks % 11 == 0) state->SelectAp("020000000002", "net");
    (void)state->CopySelectedAp();
    (void)state->CopyForwardRecord(forward.data(), static_cast<uint32_t>(forward.size()));
    (void)state->ReadBandSweep();
    char text[model::BOARD_TEXT_SIZE];
    state->GetSerialNumber(text);
    state->GetUnauthorizedMac(text);
    state->Switches().markerNumber = static_cast<int16_t>(walks);
    if (walks % 13 == 0) log.FlushTo(folder / "LOG.KQ3");
    (void)model::ModelToJson(*state, &gps, nullptr, &log).dump();
    ++walks;
  }
  // The counts are final only after the join.
  receiveThread.join();
  // 400 rounds of 8 give 3200 of each kind. The table was cleared many times meanwhile, and the
  // counts must survive that.
  EXPECT_EQ(state->Measured().beaconFrames, static_cast<uint32_t>(RECEIVE_ROUNDS * 8));
  EXPECT_EQ(state->Measured().dataFrames, static_cast<uint32_t>(RECEIVE_ROUNDS * 8));
}

}  // namespace
