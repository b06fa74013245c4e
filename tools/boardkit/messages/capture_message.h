// Capture messages (types 6, 9, 10, 18): the board's 93-byte header, then the frame as received,
// its 802.11b PLCP header first.
//
// Header layout, little-endian: byte 0 the board's channel (the host does not read it), byte 1 the
// level in dBm as a signed byte, bytes 2..89 the 44-value correlation profile, byte 90 nonzero for
// an intact frame, bytes 91..92 the number of frame bytes that follow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "boardkit/messages/board_message.h"

namespace boardkit {

constexpr std::size_t CORRELATION_PROFILE_VALUES = 44;
constexpr std::size_t CAPTURE_HEADER_BYTES = 93;
constexpr std::size_t CAPTURE_RSSI_OFFSET = 1;
constexpr std::size_t CAPTURE_PROFILE_OFFSET = 2;
constexpr std::size_t CAPTURE_VALID_OFFSET = 90;
constexpr std::size_t CAPTURE_LENGTH_OFFSET = 91;
// The host copies at most this many frame bytes of a data frame; the board never sends more.
constexpr std::size_t CAPTURE_MAX_FRAME_BYTES = 2350;

using CorrelationProfile = std::array<std::uint16_t, CORRELATION_PROFILE_VALUES>;

struct CaptureHeader {
  std::uint8_t channel = 1;
  std::int8_t rssiDbm = -100;
  CorrelationProfile profile{};
  bool frameValid = true;
};

// The payload of a capture message. Frame bytes beyond CAPTURE_MAX_FRAME_BYTES are cut, and the
// length field then says what was sent.
Bytes BuildCapturePayload(const CaptureHeader& header, const Bytes& frame);

// Levels outside a signed byte are held at its ends rather than wrapped.
std::int8_t ClampRssi(double dbm);

}  // namespace boardkit
