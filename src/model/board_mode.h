// The measurement modes the host sets on the board (the data byte of host message type 3).
#pragma once

#include <cstdint>

#include "link/board_message_types.h"

namespace model {

enum BoardMode : uint8_t {
  MODE_IDLE = 0,
  MODE_ONE_CHANNEL = 1,
  MODE_CHANNEL_SPECTRUM = 2,
  MODE_SCAN_ALL = 4,
  MODE_BAND_SPECTRUM = 6,
  MODE_USAGE = 8,
  MODE_UTILIZATION = 9,
};

// Host-to-board message types (link/board_message_types.h).
using boardlink::HOST_FIRMWARE_VERSION;
using boardlink::HOST_SERIAL_NUMBER;
using boardlink::HOST_SET_MODE;
using boardlink::HOST_SET_CHANNEL;
using boardlink::HOST_HANDSHAKE_DONE;

inline constexpr uint8_t FIRST_CHANNEL = 1;
inline constexpr uint8_t LAST_CHANNEL = 14;

constexpr bool IsChannel(int channel) { return channel >= FIRST_CHANNEL && channel <= LAST_CHANNEL; }

}  // namespace model
