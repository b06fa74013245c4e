// A scenario: the radio scene the virtual board pretends to hear, as read from a JSON file.
//
// Levels are in dBm at the board, times in seconds from the board's start. Every field has a
// sound default, so a scenario names only what matters to it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "boardkit/messages/gps_record_message.h"
#include "boardsim/frames/mac_address.h"

namespace boardsim {

// One delayed copy of a transmitter's signal: how late it arrives and how much weaker it is.
struct Echo {
  double delayNs = 0.0;
  double relativeDb = -6.0;
};

// Slow change of a level, a sine of this depth (peak, dB) and period.
struct Drift {
  double depthDb = 0.0;
  double periodS = 60.0;
};

// Shares of 1, 2, 5.5 and 11 Mbit/s among a transmitter's data frames.
using RateMix = std::array<double, 4>;

// What every transmitter has: an access point or a station.
struct Radio {
  MacAddress mac{};
  double levelDbm = -60.0;
  Drift drift;
  RateMix rates = {0.1, 0.1, 0.2, 0.6};
  double damagedShare = 0.02;       // frames received damaged (bad FCS at the board)
  std::vector<Echo> echoes;         // beyond the direct path
  double dataFramesPerSecond = 5.0;
  double dataFrameBytes = 250.0;    // mean MPDU size of its data frames
};

// Where an access point stands, and how its level falls off with distance: the log-distance model
// (level at 1 m, minus 10 n log10 of the distance) with a shadowing of slowly varying dB over
// the ground (walls, cars, trees), the same for every walk past the same place.
struct Placement {
  double latitudeDeg = 0.0;
  double longitudeDeg = 0.0;
  // Without it the level at 1 m is such that the board hears levelDbm (before drift) at the GPS
  // track's first point, so a scene keeps its levels where its walk starts.
  std::optional<double> levelAt1mDbm;
  double pathLossExponent = 2.5;
  double shadowingDb = 0.0;          // the spread (standard deviation) of the shadowing
  double shadowingMetres = 20.0;     // how far apart two places are before their shadowing differs
};

struct AccessPoint : Radio {
  std::optional<Placement> position;  // none: heard at levelDbm wherever the board is
  std::string ssid;
  int channel = 1;
  bool privacy = false;
  bool hiddenSsid = false;          // beacons carry an empty SSID
  int beaconIntervalTu = 100;
  std::string countryCode;          // adds a Country element to the beacons when set
};

struct Station : Radio {
  MacAddress accessPoint{};         // the access point it talks to; its channel is the station's
  bool probes = true;               // sends probe requests now and then
};

enum class InterfererKind { Microwave, Narrowband };

// A non-802.11 source: it shows in the spectra, never in captures.
struct Interferer {
  InterfererKind kind = InterfererKind::Microwave;
  double centreMhz = 2450.0;
  double widthMhz = 20.0;
  double levelDbm = -50.0;
  double dutyCycle = 0.5;           // the share of sweeps that find it on
};

struct TrackPoint {
  double atS = 0.0;
  double latitudeDeg = 0.0;
  double longitudeDeg = 0.0;
  double heightM = 0.0;
};

struct GpsTrack {
  std::vector<TrackPoint> points;   // in time order; the position is interpolated between them
  bool loop = false;                // start over after the last point instead of staying there
  bool startNow = true;             // the clock starts at the machine's time...
  boardkit::GpsFix start;                     // ...or at this date and time when startNow is false
  boardkit::GpsFixCode fixCode = boardkit::GpsFixCode::Fix3d;
  int satellites = 8;
  std::string idTag = "VB0001";
};

enum class EventKind { LowBattery, Appear, Leave };

struct ScenarioEvent {
  double atS = 0.0;
  EventKind kind = EventKind::LowBattery;
  MacAddress mac{};                 // for Appear and Leave
};

// The imperfections of a real serial line, so the host's checks get exercised.
struct LineNoise {
  double unusedTypeEveryS = 9.0;    // a frame of a type the host ignores; 0 turns it off
  double badChecksumEveryS = 13.0;  // a frame with a wrong checksum; 0 turns it off
};

struct Scenario {
  std::string name = "unnamed";
  std::string firmwareVersion = "3.61";
  std::string serialNumber = "VB0001";
  double noiseFloorDbm = -96.0;
  double noiseSigmaDb = 1.5;
  std::vector<AccessPoint> accessPoints;
  std::vector<Station> stations;
  std::vector<Interferer> interferers;
  std::optional<GpsTrack> gps;
  std::vector<ScenarioEvent> events;
  LineNoise lineNoise;
};

}  // namespace boardsim
