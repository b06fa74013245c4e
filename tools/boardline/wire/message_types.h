// The numbers of the serial protocol: board message types, host message types and board modes.
#pragma once

#include <cstdint>

namespace boardsim {

// Board-to-host message types the board sends.
enum class BoardMessageType : std::uint8_t {
  FirmwareVersion = 1,
  SerialNumber = 2,
  CommandRequest = 3,    // "send me a command now": the host answers a pending channel change
  ChannelReport = 4,
  ChannelSweep = 5,
  Capture = 6,           // a frame heard while dwelling on one channel
  GpsRecord = 7,
  BeaconCapture = 9,     // a beacon heard while dwelling on one channel
  ScanBeaconCapture = 10,  // a beacon heard while hopping
  HopChannelReport = 11,   // a channel report sent while hopping
  LowBattery = 13,
  BandSweep = 14,
  ScanCapture = 18,      // a frame heard while hopping
  RateCounters = 19,
};

// Types the host reads nothing from (8, 12, 15 to 17, 20 and up): real lines carry a few of them.
constexpr std::uint8_t UNUSED_BOARD_MESSAGE_TYPES[] = {8, 12, 15, 16, 17, 20, 33};

// Host-to-board message types.
enum class HostMessageType : std::uint8_t {
  RequestFirmware = 1,
  RequestSerial = 2,
  SetMode = 3,
  SetChannel = 4,
  HandshakeDone = 8,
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

constexpr int FIRST_CHANNEL = 1;
constexpr int LAST_CHANNEL = 14;

constexpr bool IsChannel(int channel) { return channel >= FIRST_CHANNEL && channel <= LAST_CHANNEL; }

// Centre frequency of a 2.4 GHz channel; channel 14 stands apart from the 5 MHz raster.
constexpr double ChannelCentreMhz(int channel) { return channel == 14 ? 2484.0 : 2407.0 + 5.0 * channel; }

}  // namespace boardsim
