#include "boardkit/behaviour/board_commands.h"

#include "air/board_mode.h"
#include "air/channel_plan.h"
#include "boardkit/messages/identity_messages.h"

namespace boardkit {

HostCommand BoardCommands::OnHostMessage(const HostMessage& message, std::vector<BoardMessage>& answers) {
  switch (static_cast<HostMessageType>(message.type)) {
    case HostMessageType::RequestFirmware:
      answers.push_back(BuildFirmwareVersionMessage(firmware_));
      return HostCommand::Other;
    case HostMessageType::RequestSerial:
      answers.push_back(BuildSerialNumberMessage(serial_));
      return HostCommand::Other;
    case HostMessageType::HandshakeDone:
      handshakeDone_ = true;
      return HostCommand::HandshakeDone;
    case HostMessageType::SetMode:
      if (message.data.empty() || !air::IsKnownMode(message.data[0])) return HostCommand::Other;
      mode_ = static_cast<air::BoardMode>(message.data[0]);
      return HostCommand::SetMode;
    case HostMessageType::SetChannel:
      if (message.data.empty() || !air::IsChannel(message.data[0])) return HostCommand::Other;
      channel_ = message.data[0];
      return HostCommand::SetChannel;
  }
  return HostCommand::Other;  // the caller logs it; the board does nothing
}

}  // namespace boardkit
