// The message dispatcher: every complete board message passes through DispatchFrame on the
// receive thread. It tests the checksum, logs the message, builds the forward record, updates the
// receiver state by message type and tells the main frame to repaint.
#pragma once

#include <cstdint>

#include "link/frame_sink.h"
#include "model/receiver_state.h"

namespace model {

// Board-to-host message types.
inline constexpr uint8_t BOARD_FIRMWARE_VERSION = 1;
inline constexpr uint8_t BOARD_SERIAL_NUMBER = 2;
inline constexpr uint8_t BOARD_MODE_ACK = 3;
inline constexpr uint8_t BOARD_CHANNEL = 4;
inline constexpr uint8_t BOARD_CHANNEL_SWEEP = 5;
inline constexpr uint8_t BOARD_CAPTURE = 6;
inline constexpr uint8_t BOARD_GPS = 7;
inline constexpr uint8_t BOARD_BEACON = 9;
inline constexpr uint8_t BOARD_BEACON_ALT = 10;
inline constexpr uint8_t BOARD_CHANNEL_ALT = 11;
inline constexpr uint8_t BOARD_LOW_BATTERY = 13;
inline constexpr uint8_t BOARD_BAND_SWEEP = 14;
inline constexpr uint8_t BOARD_CAPTURE_ALT = 18;
inline constexpr uint8_t BOARD_RATE_COUNTERS = 19;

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

 private:
  ReceiverState& state_;
};

}  // namespace model
