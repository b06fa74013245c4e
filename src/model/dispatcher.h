// The message dispatcher: every complete board message passes through it on the receive thread.
// It tests the checksum, logs the message, builds the forward record, updates the receiver state
// by message type, decodes GPS reports and tells the main frame to repaint. What it writes to
// besides the receiver state is handed to it when it is made.
#pragma once

#include <cstdint>

#include "link/board_message_types.h"
#include "link/frame_sink.h"
#include "model/receiver_state.h"

namespace gps {
class GpsState;
}
namespace record {
class CaptureLog;
}
namespace sys {
class Clock;
}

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

// What the dispatcher writes to besides the receiver state. Each may be missing: without a capture
// log nothing is logged, without a GPS state the GPS reports are not decoded (no GPS receiver),
// and without a clock the time stamps of the log read zero.
struct DispatcherCollaborators {
  record::CaptureLog* captureLog = nullptr;
  gps::GpsState* gps = nullptr;
  const sys::Clock* clock = nullptr;
};

class Dispatcher {
 public:
  Dispatcher(ReceiverState& state, const DispatcherCollaborators& collaborators)
      : state_(state), collaborators_(collaborators) {}

  // Handles one board message. payload holds length bytes, the board's checksum byte last; a
  // message whose checksum fails is dropped without a trace.
  void Dispatch(uint8_t type, const uint8_t* payload, uint16_t length);

  ReceiverState& State() const { return state_; }

 private:
  ReceiverState& state_;
  DispatcherCollaborators collaborators_;
};

// One message through a dispatcher of the state with the collaborators given (by default none).
void DispatchFrame(ReceiverState* state, uint8_t type, const uint8_t* payload, uint16_t length,
                   const DispatcherCollaborators& collaborators = {});

// The frame decoder's sink for the analyzer: every frame goes to the dispatcher of the receiver
// state (the receive loop keeps its decoder state in the same object).
class DispatchingSink : public boardlink::FrameSink {
 public:
  explicit DispatchingSink(ReceiverState& state, const DispatcherCollaborators& collaborators = {})
      : dispatcher_(state, collaborators) {}
  void OnFrame(uint8_t type, const uint8_t* payload, uint16_t length) override {
    dispatcher_.Dispatch(type, payload, length);
  }
  void OnBoardLost() override { dispatcher_.State().BoardLost(); }
  void OnBoardBack() override { dispatcher_.State().BoardBack(); }

 private:
  Dispatcher dispatcher_;
};

}  // namespace model
