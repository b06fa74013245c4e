#include "link/frame_bytes_due.h"

#include <algorithm>

#include "link/board_message_types.h"
#include "link/frame_decoder.h"

namespace boardlink {
namespace {

constexpr std::uint32_t CHECKSUM_BYTES = 1;
constexpr std::uint32_t END_MARKER_BYTES = 2;  // 11 13
// A capture's board header ends with the length of the 802.11 frame that follows it.
constexpr std::uint32_t CAPTURE_HEADER_BYTES = 93;
constexpr std::uint32_t CAPTURE_FRAME_LENGTH_OFFSET = 91;

bool IsCapture(std::uint8_t type) {
  return type == BOARD_CAPTURE || type == BOARD_CAPTURE_ALT || type == BOARD_BEACON || type == BOARD_BEACON_ALT;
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
  if (frame.length < CAPTURE_HEADER_BYTES) return CAPTURE_HEADER_BYTES + CHECKSUM_BYTES;
  const std::uint32_t frameLength = frame.payload[CAPTURE_FRAME_LENGTH_OFFSET] |
                                    (std::uint32_t{frame.payload[CAPTURE_FRAME_LENGTH_OFFSET + 1]} << 8);
  return CAPTURE_HEADER_BYTES + frameLength + CHECKSUM_BYTES;
}

bool InPayload(std::uint16_t decoderState) {
  const auto state = static_cast<DecoderState>(decoderState);
  return state == DecoderState::Payload || state == DecoderState::PayloadEscape;
}

}  // namespace

bool FrameLengthStillUnknown(std::uint16_t decoderState, const BoardFrame& frame) {
  return InPayload(decoderState) && IsCapture(frame.type) && frame.length < CAPTURE_HEADER_BYTES;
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
