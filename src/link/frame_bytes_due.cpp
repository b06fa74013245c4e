#include "link/frame_bytes_due.h"

#include <algorithm>

#include "air/channel_plan.h"
#include "link/board_message_types.h"
#include "link/extended_messages.h"
#include "link/frame_decoder.h"

namespace boardlink {
namespace {

constexpr std::uint32_t CHECKSUM_BYTES = 1;
constexpr std::uint32_t END_MARKER_BYTES = 2;  // 11 13
// A capture's board header (CAPTURE_HEADER_BYTES, link/extended_messages.h) ends with the length
// of the 802.11 frame that follows it. The extension's short messages (0x20, 0x22) promise nothing:
// a few bytes' wait is not worth a promise a noisy line of the original board could break.

bool IsCapture(std::uint8_t type) {
  return type == BOARD_CAPTURE || type == BOARD_CAPTURE_ALT || type == BOARD_BEACON || type == BOARD_BEACON_ALT ||
         type == BOARD_AIR_CAPTURE;
}

// The extension's capture before its block shows it to be one: a host whose board does not speak
// the extension may still see type 0x21 as line noise of a few bytes, and must not be told to wait
// for a capture's length. Its block length (16 in version 1; later versions add to it) and the
// frequency in a band must have come first.
constexpr std::uint32_t AIR_BLOCK_KNOWN_AFTER = 3;
constexpr std::uint32_t AIR_BLOCK_LONGEST_BELIEVED = 64;

bool AirBlockBelievable(const BoardFrame& frame) {
  if (frame.length < AIR_BLOCK_KNOWN_AFTER) return false;
  const std::uint32_t block = frame.payload[0];
  const int mhz = frame.payload[1] | frame.payload[2] << 8;
  return block >= AIR_CAPTURE_BLOCK_BYTES && block <= AIR_BLOCK_LONGEST_BELIEVED && air::BandAt(mhz).has_value();
}

// Where the capture header starts: at once in the original captures, after the extension's block.
std::uint32_t CaptureHeaderStart(const BoardFrame& frame) {
  return frame.type == BOARD_AIR_CAPTURE ? frame.payload[0] : 0;
}

// The whole payload, checksum included, as far as it is known yet; 0 when the type fixes none.
std::uint32_t PayloadBytes(const BoardFrame& frame) {
  switch (frame.type) {
    case BOARD_CHANNEL_SWEEP:
      return 130 + CHECKSUM_BYTES;
    case BOARD_BAND_SWEEP:
      return 546 + CHECKSUM_BYTES;
    case BOARD_GPS:
      return 152 + CHECKSUM_BYTES;
    case BOARD_RATE_COUNTERS:
    case BOARD_LOW_BATTERY:
      return 16 + CHECKSUM_BYTES;

    default:
      break;
  }
  if (!IsCapture(frame.type)) return 0;
  if (frame.type == BOARD_AIR_CAPTURE && !AirBlockBelievable(frame)) return 0;
  const std::uint32_t header = CaptureHeaderStart(frame);
  constexpr auto CAPTURE_HEADER = static_cast<std::uint32_t>(CAPTURE_HEADER_BYTES);
  if (frame.length < header + CAPTURE_HEADER) return header + CAPTURE_HEADER + CHECKSUM_BYTES;
  const std::size_t lengthAt = header + CAPTURE_FRAME_LENGTH_OFFSET;
  const std::uint32_t frameLength = frame.payload[lengthAt] | (std::uint32_t{frame.payload[lengthAt + 1]} << 8);
  return header + CAPTURE_HEADER + frameLength + CHECKSUM_BYTES;
}

bool InPayload(std::uint16_t decoderState) {
  const auto state = static_cast<DecoderState>(decoderState);
  return state == DecoderState::Payload || state == DecoderState::PayloadEscape;
}

}  // namespace

bool FrameLengthStillUnknown(std::uint16_t decoderState, const BoardFrame& frame) {
  if (!InPayload(decoderState) || !IsCapture(frame.type)) return false;
  if (frame.type == BOARD_AIR_CAPTURE && !AirBlockBelievable(frame)) return false;
  return frame.length < CaptureHeaderStart(frame) + static_cast<std::uint32_t>(CAPTURE_HEADER_BYTES);
}

std::uint32_t FrameBytesStillDue(std::uint16_t decoderState, const BoardFrame& frame) {
  if (!InPayload(decoderState)) return 0;
  const auto state = static_cast<DecoderState>(decoderState);
  const std::uint32_t payload =
      std::min<std::uint32_t>(PayloadBytes(frame), static_cast<std::uint32_t>(BOARD_FRAME_MAX_PAYLOAD));
  if (payload == 0) return 0;
  const std::uint32_t payloadLeft = payload > frame.length ? payload - frame.length : 0;
  // After an escape byte, its partner is one of the bytes counted: the second half of a payload
  // 11 while payload is missing, else the end marker's 13.
  if (state == DecoderState::PayloadEscape) return payloadLeft > 0 ? payloadLeft + END_MARKER_BYTES : 1;
  return payloadLeft + END_MARKER_BYTES;
}

}  // namespace boardlink
