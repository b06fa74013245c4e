// One transmitter heard on the tuned channel: an access point learnt from its beacons, or a
// station learnt from its data frames.
#pragma once

#include <cstdint>

#include "air/channel_plan.h"
#include "air/phy.h"
#include "model/announced_air.h"

namespace model {

inline constexpr int16_t KIND_ACCESS_POINT = 1;
inline constexpr int16_t KIND_STATION = 2;

struct ApRecord {
  char mac[16] = {};       // MAC text, the record's key
  char ssid[128] = {};     // SSID of the latest beacon, at most 32 characters; empty for a station
  int16_t rssi = 0;        // level of the latest parsed frame, dBm
  int16_t channel = 0;     // channel it was heard on
  uint8_t privacy = 0;     // Privacy capability bit of the latest beacon
  int16_t kind = 0;        // KIND_ACCESS_POINT or KIND_STATION
  uint8_t unauthorized = 0;  // on the unauthorized list at its latest frame
  uint8_t seen = 0;        // a frame of it was parsed since the last ageing sweep
  // The protection its latest intact beacon announced (a Protection value, announced_security.h):
  // the Privacy bit cannot tell WEP from WPA, WPA2 or WPA3. 0 (open) for a station.
  uint8_t protection = 0;

  // The air it was heard in: an access point's from its latest intact beacon (announced_air.h),
  // a station's from the channel its frames were heard on. primaryMhz is 0 until one is known.
  air::Band band = air::Band::GHz2_4;
  int16_t primaryMhz = 0;  // the centre of its primary 20 MHz channel
  air::ChannelWidth width = air::ChannelWidth::MHz20;
  int16_t centreMhz = 0;   // the centre of its whole width
  WifiStandard standard = WifiStandard::B;
  // The fastest rate any of its frames was heard at, in 100 kbit/s; 0 while none told it.
  uint32_t strongestRate100kbps = 0;

  // Links of the table's circular list; owned by ApTable, never touched by callers.
  ApRecord* prev = nullptr;
  ApRecord* next = nullptr;
};

}  // namespace model
