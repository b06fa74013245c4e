// What every board does with the host's commands, whatever it hears: it answers the handshake
// with its firmware version and serial number, and keeps the mode and the dwelling channel the
// host chose. What a new mode or channel sets going is the board's own business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "air/board_mode.h"
#include "link/extended_messages.h"
#include "boardkit/messages/board_message.h"
#include "boardkit/wire/host_message_decoder.h"

namespace boardkit {

enum class HostCommand {
  Other,          // an identification request (answered), or nothing the board acts on
  HandshakeDone,
  SetMode,        // a mode the board knows: Mode() is the new one
  SetChannel,     // a channel 1 to 14, or any by frequency once the air extension is on
  AirEnabled,     // the host switched the air extension on: AirOn()
};

// A board that speaks the air extension (docs/board-line-extension.md): the highest version it
// speaks and the bands it tunes (boardlink::BandBit of each).
struct AirSupport {
  std::uint8_t version = boardlink::AIR_EXTENSION_VERSION;
  std::uint8_t bands = 0;
};

class BoardCommands {
 public:
  // With `air`, the firmware answer announces the extension; without it the board is the original.
  BoardCommands(std::string firmwareVersion, std::string serialNumber, std::optional<AirSupport> air = std::nullopt)
      : firmware_(std::move(firmwareVersion)), serial_(std::move(serialNumber)), air_(air) {}

  // Acts on one host message; the handshake answers are appended to `answers`. An unknown mode
  // or a channel outside 1 to 14 changes nothing and comes back as Other, and so does every
  // message of the extension to a board that did not announce it or has not switched it on.
  HostCommand OnHostMessage(const HostMessage& message, std::vector<BoardMessage>& answers);

  air::BoardMode Mode() const { return mode_; }
  // The dwelling channel's number on its band (2.4 GHz unless the host tuned another by frequency)
  // and its centre.
  int Channel() const { return channel_; }
  int ChannelMhz() const { return channelMhz_; }
  bool HandshakeDone() const { return handshakeDone_; }
  // The extension is on: from the host's 0x20 until its next firmware request.
  bool AirOn() const { return airOn_.has_value(); }
  std::uint8_t AirVersion() const { return airOn_.value_or(0); }

 private:
  std::string firmware_;
  std::string serial_;
  air::BoardMode mode_ = air::MODE_IDLE;
  std::optional<AirSupport> air_;
  int channel_ = 1;  // the channel the host chose for dwelling
  int channelMhz_ = air::ChannelCentreMhz(1);
  bool handshakeDone_ = false;
  std::optional<std::uint8_t> airOn_;  // the version switched on
};

}  // namespace boardkit
