// The messages waiting to be written to the board, oldest first.
//
// Messages come from two threads (mode and channel commands from the user interface, handshake
// replies and the keep-alive from the receive thread) and leave only at the receive loop's transmit
// opportunities, so several can be waiting at once; each is kept whole and they leave in the order
// they came. The queue itself takes no lock: BoardLink guards it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "link/host_frame_encoder.h"

namespace boardlink {

// A message longer than this is cut to it, as the board cannot take more in one piece.
constexpr std::size_t TRANSMIT_MESSAGE_MAX_BYTES = HOST_FRAME_MAX_BYTES;

// Far more than a normal run ever has waiting (a mode, a channel, a handshake reply and a
// keep-alive at most); reaching it means the receive thread has stopped taking messages.
constexpr std::size_t TRANSMIT_QUEUE_CAPACITY = 16;

struct TransmitMessage {
  std::array<std::uint8_t, TRANSMIT_MESSAGE_MAX_BYTES> bytes = {};
  std::size_t length = 0;
};

class TransmitQueue {
 public:
  // Queues the first min(n, TRANSMIT_MESSAGE_MAX_BYTES) bytes. When the queue is full the new
  // message is dropped and counted, and false is returned: what is already waiting was accepted
  // first and keeps its place, and only the caller told "no" loses its message.
  bool Push(const std::uint8_t* bytes, std::size_t n);

  // Takes the oldest message; false when none is waiting.
  bool Pop(TransmitMessage& message);

  bool IsEmpty() const { return count_ == 0; }
  std::size_t Size() const { return count_; }

  // Messages refused because the queue was full, since construction.
  std::uint32_t DroppedCount() const { return dropped_; }

 private:
  std::array<TransmitMessage, TRANSMIT_QUEUE_CAPACITY> slots_ = {};
  std::size_t head_ = 0;  // the oldest message
  std::size_t count_ = 0;
  std::uint32_t dropped_ = 0;
};

}  // namespace boardlink
