#include "boardkit/messages/channel_messages.h"

#include "air/board_mode.h"

namespace boardkit {

BoardMessage BuildChannelReport(std::uint8_t channel, bool hopping) {
  return MakeMessage(hopping ? BoardMessageType::HopChannelReport : BoardMessageType::ChannelReport, Bytes{channel});
}

BoardMessage BuildCommandRequest(air::BoardMode mode) {
  return MakeMessage(BoardMessageType::CommandRequest, Bytes{static_cast<std::uint8_t>(mode)});
}

}  // namespace boardkit
