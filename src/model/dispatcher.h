// The message dispatcher: every complete board message passes through DispatchFrame on the
// receive thread. It tests the checksum, logs the message, builds the forward record, updates the
// receiver state by message type and tells the main frame to repaint.
#pragma once

#include <cstdint>

#include "link/board_message_types.h"
#include "link/frame_sink.h"
#include "model/receiver_state.h"

namespace model {

// Board-to-host message types (link/board_message_types.h).
using boardlink::BOARD_FIRMWARE_VERSION;
using boardlink::BOARD_SERIAL_NUMBER;
using boardlink::BOARD_MODE_ACK;
using boardlink::BOARD_CHANNEL;
using boardlink::BOARD_CHANNEL_SWEEP;
using boardlink::BOARD_CAPTURE;
using boardlink::BOARD_GPS;
using boardlink::BOARD_BEACON;
using boardlink::BOARD_BEACON_ALT;
using boardlink::BOARD_CHANNEL_ALT;
using boardlink::BOARD_LOW_BATTERY;
using boardlink::BOARD_BAND_SWEEP;
using boardlink::BOARD_CAPTURE_ALT;
using boardlink::BOARD_RATE_COUNTERS;

inline constexpr char LOW_BATTERY_TEXT[] = "WARNING: Vestrel Battery is Low!";
inline constexpr char LOW_BATTERY_CAPTION[] = "";  // the warning names its subject in the text alone

// Handles one board message. payload holds length bytes, the board's checksum byte last; a
// message whose checksum fails is dropped without a trace.
void DispatchFrame(ReceiverState* state, uint8_t type, const uint8_t* payload, uint16_t length);

// The frame decoder's sink for the analyzer: every frame goes to DispatchFrame with the receiver
// state (the receive loop keeps its decoder state in the same object).
class DispatchingSink : public boardlink::FrameSink {
 public:
  explicit DispatchingSink(ReceiverState& state) : state_(state) {}
  void OnFrame(uint8_t type, const uint8_t* payload, uint16_t length) override {
    DispatchFrame(&state_, type, payload, length);
  }
  void OnBoardLost() override { state_.BoardLost(); }
  void OnBoardBack() override { state_.BoardBack(); }

 private:
  ReceiverState& state_;
};

}  // namespace model
