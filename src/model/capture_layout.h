// The board's capture message: its 93-byte header of measurements (the CaptureHeader) followed by
// the 802.11 frame as received, 802.11b PLCP header first. Offsets of both, and the working areas
// the parsers keep their latest captures in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "air/channel_plan.h"

namespace model {

// CaptureHeader, offsets from the first payload byte.
inline constexpr size_t CAPTURE_RSSI = 1;           // signed 8-bit, dBm
inline constexpr size_t CAPTURE_PROFILE = 2;        // 44 unsigned 16-bit correlation values
inline constexpr size_t CAPTURE_FRAME_VALID = 90;   // nonzero when the frame arrived intact
inline constexpr size_t CAPTURE_FRAME_LENGTH = 91;  // unsigned 16-bit: frame bytes that follow
inline constexpr size_t CAPTURE_HEADER_SIZE = 93;

// Frame bytes, offsets from the first frame byte.
inline constexpr size_t FRAME_PLCP_SIGNAL = 0;
inline constexpr size_t FRAME_CONTROL = 4;
inline constexpr size_t FRAME_ADDRESS2 = 14;  // the transmitter
inline constexpr size_t FRAME_ADDRESS2_END = FRAME_ADDRESS2 + 6;
inline constexpr size_t FRAME_FIXED_FIELDS = 28;  // beacon timestamp, interval, capability
inline constexpr size_t FRAME_FIXED_FIELDS_SIZE = 12;
inline constexpr size_t FRAME_CAPABILITY = 38;
inline constexpr size_t FRAME_ELEMENTS = 40;
inline constexpr uint16_t CAPABILITY_PRIVACY = 0x0010;

// The frame-control byte as the dispatcher finds it in a capture payload.
inline constexpr size_t CAPTURE_FRAME_CONTROL = CAPTURE_HEADER_SIZE + FRAME_CONTROL;

inline constexpr size_t BEACON_FRAME_CAPACITY = 2344;
inline constexpr size_t STATION_FRAME_CAPACITY = 2350;

struct BeaconCapture {
  uint8_t header[CAPTURE_HEADER_SIZE] = {};
  uint8_t fixedFields[FRAME_FIXED_FIELDS_SIZE] = {};
  uint8_t frame[BEACON_FRAME_CAPACITY] = {};
  uint16_t frameLength = 0;  // frame bytes held, at most the capacity and what was received
  // The primary channel the latest intact beacon announced, on any band: off 2.4 GHz, where
  // the DS channel says nothing, a data frame counts only while it is the channel heard on.
  std::optional<air::Channel> announcedChannel;
};

struct StationCapture {
  uint8_t header[CAPTURE_HEADER_SIZE] = {};
  uint8_t frame[STATION_FRAME_CAPACITY] = {};
  uint16_t frameLength = 0;
};

}  // namespace model
