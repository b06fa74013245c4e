// The host-to-board messages: identification, mode and channel.
#include "model/board_commands.h"

#include "link/host_frame_encoder.h"
#include "model/board_mode.h"
#include "model/receiver_state.h"

namespace model {

int BoardCommands::Send(uint8_t type, const uint8_t* data, uint16_t length) const {
  boardlink::HostFrame frame;
  if (!boardlink::EncodeHostFrame(type, data, length, frame)) return -1;
  boardlink::BoardLink* link = link_.load();
  if (link == nullptr) return -1;
  return link->Transmit(frame.bytes.data(), frame.length) ? 0 : -1;
}

int ReceiverState::SendToBoard(uint8_t type, const uint8_t* data, uint16_t length) {
  return commands_.Send(type, data, length);
}

int ReceiverState::RequestSerialNumber() { return SendToBoard(HOST_SERIAL_NUMBER, nullptr, 0); }

int ReceiverState::RequestFirmwareVersion() { return SendToBoard(HOST_FIRMWARE_VERSION, nullptr, 0); }

int ReceiverState::SetBoardMode(uint8_t mode) {
  link_.boardMode = mode;
  return SendToBoard(HOST_SET_MODE, &mode, 1);
}

int ReceiverState::SendChannel(uint8_t channel) { return SendToBoard(HOST_SET_CHANNEL, &channel, 1); }

int ReceiverState::SendHandshakeDone(uint8_t value) { return SendToBoard(HOST_HANDSHAKE_DONE, &value, 1); }

int ReceiverState::RequestChannelChange(uint8_t channel, uint8_t mode) {
  if (!IsChannel(channel)) return -1;
  // The channel is stored before the mode goes out, so the board's answer to the mode always
  // finds it.
  link_.requestedChannel = channel;
  link_.channelChangePending = 1;
  return SetBoardMode(mode);
}

void ReceiverState::BoardLost() { link_.boardConnected = false; }

void ReceiverState::BoardBack() {
  link_.boardConnected = true;
  static_cast<void>(RequestFirmwareVersion());
  // The screen asked its mode of the board that went; this one starts without it. The two modes
  // that follow a channel change need the channel again as well.
  const uint8_t mode = link_.boardMode;
  if (mode == MODE_ONE_CHANNEL || mode == MODE_CHANNEL_SPECTRUM)
    static_cast<void>(RequestChannelChange(link_.requestedChannel, mode));
  else
    static_cast<void>(SetBoardMode(mode));
}

}  // namespace model
