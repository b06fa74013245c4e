// The board's modes, channels and host message types, as the model names them.
#pragma once

#include <cstdint>

#include "air/board_mode.h"
#include "air/channel_plan.h"
#include "link/board_message_types.h"

namespace model {

// The board's modes and the 2.4 GHz channels, as the channel plan has them.
using air::BoardMode;
using air::MODE_IDLE;
using air::MODE_ONE_CHANNEL;
using air::MODE_CHANNEL_SPECTRUM;
using air::MODE_SCAN_ALL;
using air::MODE_BAND_SPECTRUM;
using air::MODE_USAGE;
using air::MODE_UTILIZATION;
using air::FIRST_CHANNEL;
using air::LAST_CHANNEL;
using air::IsChannel;

// Host-to-board message types (link/board_message_types.h).
using boardlink::HOST_FIRMWARE_VERSION;
using boardlink::HOST_SERIAL_NUMBER;
using boardlink::HOST_SET_MODE;
using boardlink::HOST_SET_CHANNEL;
using boardlink::HOST_HANDSHAKE_DONE;

}  // namespace model
