// Decodes what the host sends to the board, one byte per call.
//
// Host messages use the board's framing without a checksum: 11 12, the type (11 14 for a type 11),
// the data with 11 14 for each 11, then 11 13. Between frames the host also sends the unframed
// keep-alive 00 00. Anything else between frames, and any frame broken by a byte other than 13 or
// 14 after an 11, is dropped; the dropped bytes are kept so the host log can show them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boardkit/wire/byte_writer.h"

namespace boardkit {

// The host's transmit buffer holds 128 bytes, so no real message carries more data than this.
constexpr std::size_t HOST_MESSAGE_MAX_DATA = 124;

struct HostMessage {
  std::uint8_t type = 0;
  Bytes data;
};

enum class HostDecodeStatus {
  NeedMore,   // the byte was taken; nothing complete yet
  Message,    // a framed message is complete: Message()
  KeepAlive,  // the second 00 of a keep-alive
};

class HostMessageDecoder {
 public:
  HostDecodeStatus Feed(std::uint8_t byte);

  // The message completed by the last Feed that returned Message.
  const HostMessage& Message() const { return message_; }

  // Bytes dropped since the last call, in the order they came; the caller logs and clears them.
  Bytes TakeDropped();

 private:
  enum class State { Idle, Zero, Start, Type, TypeFiller, Data, DataEscape };

  void Drop(std::uint8_t byte) { dropped_.push_back(byte); }
  void DropFrameSoFar();

  State state_ = State::Idle;
  HostMessage message_;
  Bytes frameSoFar_;  // the raw bytes of the frame being read, kept in case it breaks
  Bytes dropped_;
};

}  // namespace boardkit
