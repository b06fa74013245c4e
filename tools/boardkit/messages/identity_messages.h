// The handshake answers: the firmware version text (type 1) and the serial number text (type 2).
//
// Texts go out zero-terminated; the host keeps at most 31 characters, so longer ones are cut here
// rather than left for the host to cut.
#pragma once

#include <string_view>

#include "boardkit/messages/board_message.h"

namespace boardkit {

constexpr std::size_t BOARD_TEXT_MAX_CHARS = 31;

BoardMessage BuildFirmwareVersionMessage(std::string_view version);
BoardMessage BuildSerialNumberMessage(std::string_view serial);

}  // namespace boardkit
