// What the model's tests share: a main window that records what it is told, a receiver state whose
// board messages are recorded instead of sent, and builders of board messages and captures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gps/gps_state.h"
#include "model/ap_table.h"
#include "model/app_messages.h"
#include "model/board_mode.h"
#include "model/capture_layout.h"
#include "model/dispatcher.h"
#include "model/receiver_state.h"
#include "platform/sys/clock.h"
#include "record/capture_log.h"

namespace modeltest {

// Names each case of a parameterised test after its `name` field, so a failure says which row.
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& row) const {
    return row.param.name;
  }
};

// Appends bytes one by one (GCC 12 misreads the bounds of a vector insert from a brace list).
inline void Append(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) out.push_back(b);
}

struct RecordingWindow : model::AppMessageTarget {
  void PostAppMessage(uint32_t message) override { posted.push_back(message); }
  void ShowWarning(const char* text, const char* caption) override { warnings.push_back({text, caption}); }

  int Count(uint32_t message) const {
    int n = 0;
    for (uint32_t m : posted) n += m == message ? 1 : 0;
    return n;
  }

  std::vector<uint32_t> posted;
  std::vector<std::pair<std::string, std::string>> warnings;
};

struct HostMessage {
  uint8_t type = 0;
  std::vector<uint8_t> data;
  friend bool operator==(const HostMessage&, const HostMessage&) = default;
};

// The receiver state with its board messages kept for the test to read.
class RecordingState : public model::ReceiverState {
 public:
  RecordingState(model::AppMessageTarget* window, model::ApTable* table) : ReceiverState(window, table) {}
  int SendToBoard(uint8_t type, const uint8_t* data, uint16_t length) override {
    sent.push_back({type, std::vector<uint8_t>(data, data + length)});
    return 0;
  }
  std::vector<HostMessage> sent;
};

// Appends the checksum byte that makes type XOR payload XOR checksum zero.
inline std::vector<uint8_t> WithChecksum(uint8_t type, std::vector<uint8_t> payload) {
  uint8_t x = type;
  for (uint8_t b : payload) x = static_cast<uint8_t>(x ^ b);
  payload.push_back(x);
  return payload;
}

// PLCP SIGNAL bytes of the four 802.11b rates.
inline constexpr uint8_t SIGNAL_1MBPS = 0x0A;
inline constexpr uint8_t SIGNAL_2MBPS = 0x14;
inline constexpr uint8_t SIGNAL_5_5MBPS = 0x37;
inline constexpr uint8_t SIGNAL_11MBPS = 0x6E;

// The 802.11 MAC frame of a beacon from `address` with the given elements.
std::vector<uint8_t> BeaconFrame(const std::vector<uint8_t>& address, bool privacy, const std::vector<uint8_t>& elements);
// A data frame (type 2) from `address`.
std::vector<uint8_t> DataFrame(const std::vector<uint8_t>& address);
// Elements: SSID then DS Parameter Set.
std::vector<uint8_t> SsidAndChannel(const std::string& ssid, uint8_t channel);

struct CaptureSpec {
  int8_t rssi = -60;
  uint8_t frameValid = 1;
  uint8_t signal = SIGNAL_11MBPS;
  uint16_t profileBase = 0;  // profile value i is profileBase + i
};

// A capture payload without checksum: CaptureHeader, PLCP header, the MAC frame.
std::vector<uint8_t> CapturePayload(const std::vector<uint8_t>& macFrame, const CaptureSpec& spec = {});

// Fixture: a fresh table, window and state; the capture log and the GPS pointer restored after.
class ModelTest : public testing::Test {
 protected:
  ModelTest();
  ~ModelTest() override;

  // Sends one board message with a good checksum through the dispatcher.
  void Dispatch(uint8_t type, const std::vector<uint8_t>& payloadWithoutChecksum);
  // The same, payload sent as given (checksum byte included or deliberately wrong).
  void DispatchRaw(uint8_t type, const std::vector<uint8_t>& payload);
  // Reports the channel the board is tuned to.
  void Tune(uint8_t channel) { Dispatch(model::BOARD_CHANNEL, {channel}); }
  // A valid beacon capture (message type 6) announcing `channel`.
  void Beacon(const std::vector<uint8_t>& address, const std::string& ssid, uint8_t channel, const CaptureSpec& spec = {},
              bool privacy = false);
  void Data(const std::vector<uint8_t>& address, const CaptureSpec& spec = {});

  // The records' MAC texts in table order.
  std::vector<std::string> TableMacs();
  const model::ApRecord* Find(const char* mac);  // copy-safe only while no other thread runs

  model::ApTable table;
  RecordingWindow window;
  std::unique_ptr<RecordingState> state;
  gps::GpsState gps;
  // What the dispatcher writes to besides the state: the GPS state and the clock; a test that
  // logs adds its capture log.
  model::DispatcherCollaborators dispatchTo{nullptr, &gps, &sys::Clock::Instance()};
};

}  // namespace modeltest
