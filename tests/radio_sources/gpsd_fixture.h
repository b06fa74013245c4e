// gpsd's own expected reports (.chk files beside the receiver logs) and the analyzer's reading of
// a GPS record, shared by the gpsd tests.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "boardkit/messages/board_message.h"
#include "gps/gps_format.h"
#include "gps/gps_state.h"

namespace radiotest {

inline std::string GpsLog(const std::string& name) { return std::string(KQ3_TESTDATA_DIR) + "/gps/" + name; }

// A position report of the .chk: the fix, its time of day ("14:34:44") and position.
struct ExpectedFix {
  int mode = 0;
  std::string timeOfDay;  // empty when the report has no time
  double latitude = NAN;
  double longitude = NAN;
  std::string line;       // the report as gpsd wrote it
};

inline std::vector<ExpectedFix> ChkFixes(const std::string& chkPath) {
  std::vector<ExpectedFix> out;
  std::ifstream in(chkPath);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{\"class\":\"TPV\"", 0) != 0) continue;
    const nlohmann::json j = nlohmann::json::parse(line);
    ExpectedFix f;
    f.mode = j.value("mode", 0);
    if (j.contains("time")) f.timeOfDay = j["time"].get<std::string>().substr(11, 8);
    if (j.contains("lat")) f.latitude = j["lat"].get<double>();
    if (j.contains("lon")) f.longitude = j["lon"].get<double>();
    f.line = line;
    out.push_back(f);
  }
  return out;
}

// What the analyzer's GPS line shows for a position: "%.4f %c", N or E only above zero.
inline std::string Hemisphere(double degrees, char positive, char negative) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f %c", std::abs(degrees), degrees > 0 ? positive : negative);
  return text;
}

// The analyzer's own decoding of a GPS record message.
struct ShownFix {
  bool decoded = false;
  int statusCode = 0;
  std::string timeOfDay;
  std::string latitude;   // as the GPS line shows it
  std::string longitude;
  double latitudeDeg = 0;
  double longitudeDeg = 0;
};

inline ShownFix Show(const boardkit::BoardMessage& m) {
  gps::GpsState state;
  ShownFix shown;
  shown.decoded = m.type == 7 && state.Decode(m.payload.data(), m.payload.size());
  shown.statusCode = state.statusCode;
  shown.timeOfDay = gps::FormatGpsTime(state);
  shown.latitude = gps::FormatGpsLatitude(state);
  shown.longitude = gps::FormatGpsLongitude(state);
  shown.latitudeDeg = state.latitude;
  shown.longitudeDeg = state.longitude;
  return shown;
}

}  // namespace radiotest
