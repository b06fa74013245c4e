#include "companion/record_decoder.h"

#include "irlink/companion_protocol.h"

namespace companion {

DecodeStatus RecordDecoder::Push(std::uint8_t byte) {
  switch (state_) {
    case State::Type:
      record_.type = byte;
      record_.body.clear();
      state_ = State::LengthLow;
      return DecodeStatus::NeedMore;
    case State::LengthLow:
      length_ = byte;
      state_ = State::LengthHigh;
      return DecodeStatus::NeedMore;
    case State::LengthHigh:
      // The low byte came first: 0x34 and then 0x12 give 0x1234, a body of 4660 bytes.
      length_ = static_cast<std::uint16_t>(length_ | byte << 8);
      state_ = State::Body;
      record_.body.reserve(length_);
      // A record without a body must end here, since the Body state would take the next record's
      // type byte before it compares sizes.
      return length_ == 0 ? Finish() : DecodeStatus::NeedMore;
    case State::Body:
      record_.body.push_back(byte);
      return record_.body.size() == length_ ? Finish() : DecodeStatus::NeedMore;
  }
  return DecodeStatus::NeedMore;
}

DecodeStatus RecordDecoder::Finish() {
  state_ = State::Type;
  return DecodeStatus::Complete;
}

std::size_t RecordDecoder::BytesHeld() const {
  switch (state_) {
    case State::Type:
      return 0;
    case State::LengthLow:
      return 1;
    case State::LengthHigh:
      return 2;
    case State::Body:
      return irlink::RECORD_HEADER_SIZE + record_.body.size();
  }
  return 0;
}

std::size_t RecordDecoder::BytesExpected() const {
  return state_ == State::Body ? irlink::RECORD_HEADER_SIZE + length_ : 0;
}

}  // namespace companion
