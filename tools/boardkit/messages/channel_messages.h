// The short messages about the board's channel: the channel report (type 4, or 11 while hopping)
// and the command request (type 3), the board's invitation to the host to send a pending command.
#pragma once

#include <cstdint>

#include "air/board_mode.h"
#include "boardkit/messages/board_message.h"

namespace boardkit {

BoardMessage BuildChannelReport(std::uint8_t channel, bool hopping);

// The host does not read the payload of a command request; the board sends its mode byte.
BoardMessage BuildCommandRequest(air::BoardMode mode);

}  // namespace boardkit
