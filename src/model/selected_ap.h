// The access point chosen on the station list and the statistics the parsers keep of it: its
// latest level and correlation profile, and per data rate a packet error rate and a share of use
// over its last 1024 frames.
//
// The windows keep running counts, so a frame costs a fixed amount of work and no window is ever
// summed.
#pragma once

#include <cstdint>

#include "model/rate_index.h"

namespace model {

inline constexpr int PROFILE_POINTS = 44;
inline constexpr int16_t WINDOW_ENTRIES = 1024;
inline constexpr int8_t SELECTED_AP_RESET_RSSI = -100;

// A ring of the most recent values, at most WINDOW_ENTRIES of them.
struct RateWindow {
  int16_t count = 0;   // entries held, 0..1024
  int16_t oldest = 0;  // index of the oldest entry
  int16_t next = 0;    // index the next entry goes to
  int16_t entries[WINDOW_ENTRIES] = {};
};

struct RateStats {
  uint32_t windowCount = 0;  // frames at this rate among those in the all-rate window
  double perPercent = 0.0;   // packet error rate, "PER %"
  double usePercent = 0.0;   // share of this rate in the all-rate window, "USE %"
  uint32_t errorCount = 0;   // damaged frames in this rate's error window
};

struct SelectedAp {
  char mac[32] = {};
  char ssid[64] = {};
  int8_t rssi = SELECTED_AP_RESET_RSSI;
  uint16_t profile[PROFILE_POINTS] = {};
  RateStats rateStats[RATE_COUNT] = {};
  uint32_t framesSeen = 0;  // captures that passed the channel test, from any transmitter
  uint32_t frames = 0;      // captures sent by the selected access point
};

// Everything ResetSelectedAp clears: the block and its windows.
struct SelectedApTracking {
  SelectedAp selectedAp;
  RateWindow rateWindows[MEASURED_RATE_COUNT];  // frameValid of the last frames at each rate
  RateWindow allRateWindow;                     // RateIndex of the last frames at any rate
};

// Enters one frame of the selected access point: its header's level and profile, its rate index
// and whether it arrived intact.
void RecordSelectedApFrame(SelectedApTracking& tracking, int8_t rssi, const uint16_t (&profile)[PROFILE_POINTS],
                           int rateIndex, uint8_t frameValid);

}  // namespace model
