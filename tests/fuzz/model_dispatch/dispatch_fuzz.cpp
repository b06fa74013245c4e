// Arbitrary bytes from the serial line, through the frame decoder into the dispatcher and the
// 802.11 parsers, with every switch on: nothing the board or the air sends may read or write
// outside a buffer, crash or hang the receive thread.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gps/gps_state.h"
#include "link/board_frame.h"
#include "link/frame_decoder.h"
#include "model/dispatcher.h"
#include "record/capture_log.h"

namespace {

struct SilentWindow : model::AppMessageTarget {
  void PostAppMessage(uint32_t) override {}
  void ShowWarning(const char*, const char*) override {}
};

struct DispatchSink : boardlink::FrameSink {
  DispatchSink(model::ReceiverState& s, record::CaptureLog& l, gps::GpsState& g)
      : log(l), dispatcher(s, {&l, &g, nullptr}) {}
  void OnFrame(uint8_t type, const uint8_t* payload, uint16_t length) override {
    dispatcher.Dispatch(type, payload, length);
    // Keep the capture log taking records, as the user-interface thread's flushes would.
    if (log.BufferedBytes() > record::FLUSH_THRESHOLD) log.FlushTo("/dev/null");
  }
  record::CaptureLog& log;
  model::Dispatcher dispatcher;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SilentWindow window;
  model::ApTable table;
  auto state = std::make_unique<model::ReceiverState>(&window, &table);
  record::CaptureLog log(1);
  gps::GpsState gps;
  state->Switches().logEnabled = 1;
  state->Switches().securityEnabled = 1;
  state->Switches().tesselEnabled = 1;
  state->Switches().allStationMode = 1;
  // The all-zero address is the one a fuzzer reaches first: make it the selected access point.
  state->SelectAp("000000000000", "");

  auto frame = std::make_unique<boardlink::BoardFrame>();
  DispatchSink sink(*state, log, gps);
  uint16_t decoderState = 0;
  uint8_t byte = 0;
  uint32_t delivered = 0;
  size_t next = 0;
  // As the receive loop: read a byte only when the step asks for one, and end with a time-out.
  for (size_t steps = 0; steps < 4 * size + 16; ++steps) {
    const uint32_t toRead = boardlink::DecodeStep(decoderState, *frame, &byte, delivered, sink);
    if (toRead == 0) continue;
    if (next == size) {
      if (delivered == 0) break;
      delivered = 0;  // the port's time-out after the last byte
      continue;
    }
    byte = data[next++];
    delivered = 1;
  }
  return 0;
}
