// The air extension of the board line: the messages that carry 5 and 6 GHz and the PHY of every
// frame, exchanged only with a board that announced them at the handshake and after the host
// switched them on (docs/board-line-extension.md has the whole exchange). This file is the
// pure codec: bytes to messages and back, every length checked, nothing sent or kept.
//
// Bodies here are a message's payload without the board's checksum byte: the board's framing
// appends it, the host's frames carry none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "air/channel_plan.h"
#include "air/phy.h"
#include "platform/sys/result.h"

namespace boardlink {

// Board-to-host types, from a range the original board never sends and the original host skips.
inline constexpr std::uint8_t BOARD_AIR_ENABLED = 0x20;  // the board has switched the extension on
inline constexpr std::uint8_t BOARD_AIR_CAPTURE = 0x21;  // a capture with its frequency and PHY
inline constexpr std::uint8_t BOARD_AIR_CHANNEL = 0x22;  // the channel tuned, by frequency

// Host-to-board types, sent only to a board that announced the extension.
inline constexpr std::uint8_t HOST_AIR_ENABLE = 0x20;
inline constexpr std::uint8_t HOST_AIR_SET_CHANNEL = 0x21;

inline constexpr std::uint8_t AIR_EXTENSION_VERSION = 1;

// --- The announcement, in the firmware version message (board type 1) ---------------------------
// The text, its terminating zero, then "AIR" and the version byte. The host reads the text up to
// its zero, so a host that knows nothing of the extension shows the same text as before.
inline constexpr std::string_view AIR_ANNOUNCEMENT_MARK = "AIR";

// The version a firmware message's body announces; nothing when it announces none.
std::optional<std::uint8_t> AnnouncedAirVersion(std::span<const std::uint8_t> body);
// The body of a firmware message that announces `version`.
std::vector<std::uint8_t> AnnouncingFirmwareBody(std::string_view firmwareText, std::uint8_t version);

// --- Switching it on: host type 0x20, then board type 0x20 -------------------------------------
// Bands as bits of BOARD_AIR_ENABLED's second byte: bit 0 2.4 GHz, bit 1 5 GHz, bit 2 6 GHz.
constexpr std::uint8_t BandBit(air::Band band) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(band)); }

struct AirEnable {
  std::uint8_t version = AIR_EXTENSION_VERSION;
  friend bool operator==(const AirEnable&, const AirEnable&) = default;
};
struct AirEnabled {
  std::uint8_t version = AIR_EXTENSION_VERSION;
  std::uint8_t bands = 0;  // BandBit of each band the board can tune
  friend bool operator==(const AirEnabled&, const AirEnabled&) = default;
};

std::vector<std::uint8_t> EncodeAirEnable(const AirEnable& message);
sys::Result<AirEnable> DecodeAirEnable(std::span<const std::uint8_t> body);
std::vector<std::uint8_t> EncodeAirEnabled(const AirEnabled& message);
sys::Result<AirEnabled> DecodeAirEnabled(std::span<const std::uint8_t> body);

// --- Channels by frequency: host type 0x21 and board type 0x22 ----------------------------------
// The primary 20 MHz channel (where beacons are sent, and what a channel number names), the
// width tuned, and the centre of the whole width (the primary's own centre at 20 MHz).
struct AirChannel {
  int primaryMhz = 0;
  air::ChannelWidth width = air::ChannelWidth::MHz20;
  int centreMhz = 0;
  friend bool operator==(const AirChannel&, const AirChannel&) = default;
};

inline constexpr std::size_t AIR_CHANNEL_BYTES = 5;

// A failure when the primary is no channel of any band, or the width does not lie around it.
sys::Status CheckAirChannel(const AirChannel& channel);
sys::Result<std::vector<std::uint8_t>> EncodeAirChannel(const AirChannel& channel);
sys::Result<AirChannel> DecodeAirChannel(std::span<const std::uint8_t> body);

// --- The capture: board type 0x21 ----------------------------------------------------------------
// A block of its own first, then the capture exactly as message type 6 carries it: the 93-byte
// header and the frame with its 4-byte PLCP header, so every reader of the original capture
// reads the inner bytes unchanged.
inline constexpr std::size_t AIR_CAPTURE_BLOCK_BYTES = 16;  // of version 1; later ones may be longer
inline constexpr std::size_t CAPTURE_HEADER_BYTES = 93;
inline constexpr std::size_t CAPTURE_FRAME_LENGTH_OFFSET = 91;

inline constexpr std::uint8_t AIR_CAPTURE_HEARD_WHILE_HOPPING = 0x01;

struct AirCapture {
  int frequencyMhz = 0;  // the primary channel the board heard the frame on
  air::Phy phy;
  std::uint16_t airLength = 0;  // the 802.11 frame's length on the air, before the board cut it
  std::uint8_t flags = 0;       // AIR_CAPTURE_HEARD_WHILE_HOPPING
  // The 93-byte header and the frame bytes; on decoding it points into the decoded body.
  std::span<const std::uint8_t> capture;
};

// A failure, with the reason, for a capture whose header is short or whose frame length is not the
// bytes that follow, or a PHY the block cannot hold.
sys::Result<std::vector<std::uint8_t>> EncodeAirCapture(const AirCapture& message);
sys::Result<AirCapture> DecodeAirCapture(std::span<const std::uint8_t> body);

}  // namespace boardlink
