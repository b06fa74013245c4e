// The numbers of the serial protocol: board message types, host message types and board modes.
#pragma once

#include <cstdint>

#include "air/channel_plan.h"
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

// The data byte of host message type 3.
enum class BoardMode : std::uint8_t {
  Idle = 0,
  OneChannel = 1,
  ChannelSpectrum = 2,
  ScanAll = 4,
  BandSpectrum = 6,
  Usage = 8,
  Utilization = 9,
};

// True for the mode bytes the board knows; any other byte leaves the mode as it was.
constexpr bool IsKnownMode(std::uint8_t mode) {
  switch (static_cast<BoardMode>(mode)) {
    case BoardMode::Idle:
    case BoardMode::OneChannel:
    case BoardMode::ChannelSpectrum:
    case BoardMode::ScanAll:
    case BoardMode::BandSpectrum:
    case BoardMode::Usage:
    case BoardMode::Utilization:
      return true;
  }
  return false;
}

using air::FIRST_CHANNEL;
using air::LAST_CHANNEL;
using air::IsChannel;
using air::ChannelCentreMhz;

}  // namespace boardkit
