// What every board does with the host's commands, whatever it hears: it answers the handshake
// with its firmware version and serial number, and keeps the mode and the dwelling channel the
// host chose. What a new mode or channel sets going is the board's own business.
#pragma once

#include <string>
#include <vector>

#include "air/board_mode.h"
#include "boardkit/messages/board_message.h"
#include "boardkit/wire/host_message_decoder.h"

namespace boardkit {

enum class HostCommand {
  Other,          // an identification request (answered), or nothing the board acts on
  HandshakeDone,
  SetMode,        // a mode the board knows: Mode() is the new one
  SetChannel,     // a channel 1 to 14: Channel() is the new one
};

class BoardCommands {
 public:
  BoardCommands(std::string firmwareVersion, std::string serialNumber)
      : firmware_(std::move(firmwareVersion)), serial_(std::move(serialNumber)) {}

  // Acts on one host message; the handshake answers are appended to `answers`. An unknown mode
  // or a channel outside 1 to 14 changes nothing and comes back as Other.
  HostCommand OnHostMessage(const HostMessage& message, std::vector<BoardMessage>& answers);

  air::BoardMode Mode() const { return mode_; }
  int Channel() const { return channel_; }
  bool HandshakeDone() const { return handshakeDone_; }

 private:
  std::string firmware_;
  std::string serial_;
  air::BoardMode mode_ = air::MODE_IDLE;
  int channel_ = 1;  // the channel the host chose for dwelling
  bool handshakeDone_ = false;
};

}  // namespace boardkit
