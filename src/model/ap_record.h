// One transmitter heard on the tuned channel: an access point learnt from its beacons, or a
// station learnt from its data frames.
#pragma once

#include <cstdint>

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

  // Links of the table's circular list; owned by ApTable, never touched by callers.
  ApRecord* prev = nullptr;
  ApRecord* next = nullptr;
};

}  // namespace model
