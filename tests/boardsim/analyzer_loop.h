// A board and the analyzer's own data model in one loop: what the board writes goes through the
// analyzer's frame decoder and dispatcher, and what the analyzer sends back goes to the board.
// The device's clock runs along with the loop's time, so what the analyzer stamps (its capture
// log) carries the loop's time.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "boardkit/behaviour/board_behaviour.h"
#include "boardkit/wire/board_frame_encoder.h"
#include "gps/gps_state.h"
#include "link/frame_decoder.h"
#include "model/ap_table.h"
#include "model/dispatcher.h"
#include "model/receiver_state.h"
#include "platform/sys/clock.h"
#include "record/capture_log.h"

namespace boardsim {

// The analyzer's receiver state whose board commands go straight to the virtual board.
class LoopbackState : public model::ReceiverState {
 public:
  explicit LoopbackState(model::ApTable* table) : model::ReceiverState(nullptr, table) {}
  int SendToBoard(std::uint8_t type, const std::uint8_t* data, std::uint16_t length) override {
    sent.push_back(boardkit::HostMessage{type, boardkit::Bytes(data, data + length)});
    return 0;
  }
  std::vector<boardkit::HostMessage> sent;
};

struct Heard {
  std::string ssid;
  int channel;
  int privacy;
  int kind;
  int rssi;
  friend bool operator==(const Heard&, const Heard&) = default;
};

class AnalyzerLoop {
 public:
  static constexpr boardkit::SimMillis STEP_MS = 10;

  // The dispatcher decodes GPS reports into the loop's own GPS state and logs into log, if any.
  explicit AnalyzerLoop(boardkit::BoardBehaviour& board, record::CaptureLog* log = nullptr)
      : board_(board), state_(&table_), sink_(state_, {log, &gps_, &sys::Clock::Instance()}) {
    // The receive loop's first step leaves the idle state and asks for the first byte.
    boardlink::DecodeStep(decoderState_, frame_, &byte_, 0, sink_);
  }

  model::ReceiverState& State() { return state_; }
  const gps::GpsState& Gps() const { return gps_; }

  void Run(boardkit::SimMillis ms) {
    for (const boardkit::SimMillis end = now_ + ms; now_ <= end; now_ += STEP_MS) {
      for (const boardkit::HostMessage& m : state_.sent) board_.OnHostMessage(m, now_);
      state_.sent.clear();
      std::vector<boardkit::BoardMessage> out;
      board_.Advance(now_, out);
      boardkit::Bytes wire;
      for (const boardkit::BoardMessage& m : out) boardkit::EncodeBoardFrame(m.type, m.payload, wire, m.corruptChecksum);
      Feed(wire);
      sys::Clock::Instance().Advance(std::chrono::milliseconds(STEP_MS));
    }
  }

  // The table as MAC text -> what the analyzer knows of it.
  std::map<std::string, Heard> Table() {
    std::map<std::string, Heard> out;
    for (auto& [mac, heard] : TableInOrder()) out[mac] = heard;
    return out;
  }

  // The same in the table's own order.
  std::vector<std::pair<std::string, Heard>> TableInOrder() {
    std::vector<std::pair<std::string, Heard>> out;
    model::TableGuard guard(table_);
    for (const model::ApRecord* r = guard.NthRecord(1); r; r = guard.NextRecord(r)) {
      out.emplace_back(r->mac, Heard{r->ssid, r->channel, r->privacy, r->kind, r->rssi});
    }
    return out;
  }

 private:
  // Byte by byte, as the receive loop feeds the decoder: a step that asks for no byte is given
  // the same one again.
  void Feed(const boardkit::Bytes& wire) {
    for (std::uint8_t b : wire) {
      byte_ = b;
      while (boardlink::DecodeStep(decoderState_, frame_, &byte_, 1, sink_) == 0) {
      }
    }
  }

  boardkit::BoardBehaviour& board_;
  model::ApTable table_;
  LoopbackState state_;
  gps::GpsState gps_;
  model::DispatchingSink sink_;
  std::uint16_t decoderState_ = 0;
  std::uint8_t byte_ = 0;
  boardlink::BoardFrame frame_;
  boardkit::SimMillis now_ = 0;
};

}  // namespace boardsim
