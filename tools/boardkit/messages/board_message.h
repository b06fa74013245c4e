// One board-to-host message before framing: its type and payload, checksum not yet added.
#pragma once

#include <cstdint>

#include "boardkit/wire/byte_writer.h"
#include "boardkit/wire/message_types.h"

namespace boardkit {

struct BoardMessage {
  std::uint8_t type = 0;
  Bytes payload;                 // without the checksum byte; the encoder appends it
  bool corruptChecksum = false;  // sent with a wrong checksum, as a noisy line does now and then
};

inline BoardMessage MakeMessage(BoardMessageType type, Bytes payload) {
  return BoardMessage{static_cast<std::uint8_t>(type), std::move(payload), false};
}

}  // namespace boardkit
