// A band-spectrum snapshot file as the analyzer writes it: "SPECTRUM", then for each of the three
// traces its live, visible and peak-hold flags and 273 samples in dBm, the marker's sample index
// and level, and a stamp: the GPS status, date, time and position when a GPS receiver reported,
// else the device's date, time and marker number. One value per line.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "air/band_sweep.h"
#include "platform/sys/result.h"

namespace kq3snap {

inline constexpr int TRACE_COUNT = 3;
inline constexpr int SNAPSHOT_SAMPLES = air::BAND_SWEEP_SAMPLES;
inline constexpr double FIRST_MHZ = air::BAND_SWEEP_FIRST_MHZ;
inline constexpr double SPAN_MHZ = air::BAND_SWEEP_SPAN_MHZ;

// Frequency of sample i, as the spectrum screen places it.
constexpr double SampleFrequencyMhz(int i) { return air::BandSweepSampleMhz(i); }

struct SnapshotTrace {
  bool live = false;
  bool visible = false;
  bool peakHold = false;
  std::array<int, SNAPSHOT_SAMPLES> dbm{};
};

struct GpsStamp {
  int statusCode = 0;
  std::string date;       // "07/04/2004"
  std::string time;       // "09:05:03"
  std::string latitude;   // "40.5000 N"
  std::string longitude;  // "74.0000 W"
};

struct ClockStamp {
  std::string date;  // "7/4/2004"
  std::string time;  // "09:05:03"
  int markerNumber = 0;
};

struct Snapshot {
  std::array<SnapshotTrace, TRACE_COUNT> traces;
  int markerIndex = 0;
  int markerLevel = 0;
  std::optional<GpsStamp> gps;
  std::optional<ClockStamp> clock;  // exactly one of gps and clock is set
};

// The snapshot, or one line naming the line number of what is wrong with it.
using SnapshotLoad = sys::Result<Snapshot>;

SnapshotLoad ParseSnapshot(const std::string& text);
SnapshotLoad LoadSnapshot(const std::string& path);

}  // namespace kq3snap
