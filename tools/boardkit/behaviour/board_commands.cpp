#include "boardkit/behaviour/board_commands.h"

#include <algorithm>

#include "air/board_mode.h"
#include "air/channel_plan.h"
#include "boardkit/messages/identity_messages.h"

namespace boardkit {

using boardlink::BandBit;

HostCommand BoardCommands::OnHostMessage(const HostMessage& message, std::vector<BoardMessage>& answers) {
  if (air_ && message.type == boardlink::HOST_AIR_ENABLE) {
    const sys::Result<boardlink::AirEnable> enable = boardlink::DecodeAirEnable(message.data);
    if (!enable) return HostCommand::Other;
    const std::uint8_t version = std::min(enable->version, air_->version);
    airOn_ = version;
    answers.push_back(BoardMessage{boardlink::BOARD_AIR_ENABLED, boardlink::EncodeAirEnabled({version, air_->bands}), false});
    return HostCommand::AirEnabled;
  }
  if (airOn_ && message.type == boardlink::HOST_AIR_SET_CHANNEL) {
    const sys::Result<boardlink::AirChannel> tuned = boardlink::DecodeAirChannel(message.data);
    if (!tuned) return HostCommand::Other;
    const std::optional<air::Channel> channel = air::ChannelAt(tuned->primaryMhz);
    if (!channel || (BandBit(channel->band) & air_->bands) == 0) return HostCommand::Other;
    channel_ = channel->number;
    channelMhz_ = tuned->primaryMhz;
    return HostCommand::SetChannel;
  }
  switch (static_cast<HostMessageType>(message.type)) {
    case HostMessageType::RequestFirmware:
      // Every handshake starts without the extension: the host offers it again if it wants it.
      airOn_.reset();
      answers.push_back(air_ ? BuildAnnouncingFirmwareVersionMessage(firmware_, air_->version)
                             : BuildFirmwareVersionMessage(firmware_));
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
      channelMhz_ = air::ChannelCentreMhz(channel_);
      return HostCommand::SetChannel;
  }
  return HostCommand::Other;  // the caller logs it; the board does nothing
}

}  // namespace boardkit
