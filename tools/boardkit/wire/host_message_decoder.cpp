#include "boardkit/wire/host_message_decoder.h"

#include "boardkit/wire/board_frame_encoder.h"

namespace boardkit {

Bytes HostMessageDecoder::TakeDropped() {
  Bytes out;
  out.swap(dropped_);
  return out;
}

void HostMessageDecoder::DropFrameSoFar() {
  dropped_.insert(dropped_.end(), frameSoFar_.begin(), frameSoFar_.end());
  frameSoFar_.clear();
}

HostDecodeStatus HostMessageDecoder::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::Idle:
      if (byte == LINE_ESCAPE) {
        frameSoFar_.assign(1, byte);
        state_ = State::Start;
      } else if (byte == 0x00) {
        state_ = State::Zero;
      } else {
        Drop(byte);
      }
      return HostDecodeStatus::NeedMore;

    case State::Zero:
      if (byte == 0x00) {
        state_ = State::Idle;
        return HostDecodeStatus::KeepAlive;
      }
      Drop(0x00);
      state_ = State::Idle;
      return Feed(byte);  // the lone zero was noise; the byte after it may start a frame

    case State::Start:
      frameSoFar_.push_back(byte);
      if (byte == LINE_START) {
        state_ = State::Type;
      } else {
        state_ = State::Idle;
        frameSoFar_.pop_back();
        DropFrameSoFar();
        return Feed(byte);
      }
      return HostDecodeStatus::NeedMore;

    case State::Type:
      frameSoFar_.push_back(byte);
      message_.type = byte;
      message_.data.clear();
      state_ = byte == LINE_ESCAPE ? State::TypeFiller : State::Data;
      return HostDecodeStatus::NeedMore;

    case State::TypeFiller:
      frameSoFar_.push_back(byte);
      state_ = State::Data;
      return HostDecodeStatus::NeedMore;

    case State::Data:
      frameSoFar_.push_back(byte);
      if (byte == LINE_ESCAPE) {
        state_ = State::DataEscape;
      } else if (message_.data.size() < HOST_MESSAGE_MAX_DATA) {
        message_.data.push_back(byte);
      } else {
        state_ = State::Idle;  // longer than any host can send: a broken stream
        DropFrameSoFar();
      }
      return HostDecodeStatus::NeedMore;

    case State::DataEscape:
      frameSoFar_.push_back(byte);
      if (byte == LINE_END) {
        state_ = State::Idle;
        frameSoFar_.clear();
        return HostDecodeStatus::Message;
      }
      if (byte == LINE_ESCAPED_BYTE && message_.data.size() < HOST_MESSAGE_MAX_DATA) {
        message_.data.push_back(LINE_ESCAPE);
        state_ = State::Data;
        return HostDecodeStatus::NeedMore;
      }
      // The broken frame is dropped; the byte that broke it may begin the next one.
      frameSoFar_.pop_back();
      DropFrameSoFar();
      state_ = State::Idle;
      return Feed(byte);
  }
  return HostDecodeStatus::NeedMore;
}

}  // namespace boardkit
