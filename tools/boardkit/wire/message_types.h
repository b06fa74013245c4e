// The numbers of the serial protocol: board message types and host message types. The board modes
// (the data byte of host message type 3) and the channels are the channel plan's: air/board_mode.h,
// air/channel_plan.h.
#pragma once

#include <cstdint>

#include "link/board_message_types.h"

namespace boardkit {

// Board-to-host message types the board sends.
enum class BoardMessageType : std::uint8_t {
  FirmwareVersion = boardlink::BOARD_FIRMWARE_VERSION,
  SerialNumber = boardlink::BOARD_SERIAL_NUMBER,
  CommandRequest = boardlink::BOARD_MODE_ACK,  // "send me a command now": the host answers a pending channel change
  ChannelReport = boardlink::BOARD_CHANNEL,
  ChannelSweep = boardlink::BOARD_CHANNEL_SWEEP,
  Capture = boardlink::BOARD_CAPTURE,  // a frame heard while dwelling on one channel
  GpsRecord = boardlink::BOARD_GPS,
  BeaconCapture = boardlink::BOARD_BEACON,  // a beacon heard while dwelling on one channel
  ScanBeaconCapture = boardlink::BOARD_BEACON_ALT,  // a beacon heard while hopping
  HopChannelReport = boardlink::BOARD_CHANNEL_ALT,  // a channel report sent while hopping
  LowBattery = boardlink::BOARD_LOW_BATTERY,
  BandSweep = boardlink::BOARD_BAND_SWEEP,
  ScanCapture = boardlink::BOARD_CAPTURE_ALT,  // a frame heard while hopping
  RateCounters = boardlink::BOARD_RATE_COUNTERS,
};

// Types the host reads nothing from (8, 12, 15 to 17, 20 and up): real lines carry a few of them.
constexpr std::uint8_t UNUSED_BOARD_MESSAGE_TYPES[] = {8, 12, 15, 16, 17, 20, 33};

// Host-to-board message types.
enum class HostMessageType : std::uint8_t {
  RequestFirmware = boardlink::HOST_FIRMWARE_VERSION,
  RequestSerial = boardlink::HOST_SERIAL_NUMBER,
  SetMode = boardlink::HOST_SET_MODE,
  SetChannel = boardlink::HOST_SET_CHANNEL,
  HandshakeDone = boardlink::HOST_HANDSHAKE_DONE,
};

}  // namespace boardkit
