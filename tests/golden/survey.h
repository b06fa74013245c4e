// The survey most golden scenes start from: seven access points heard across the band, and the
// GPS fix the screens with a GPS line show.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "board_messages.h"
#include "golden_scene.h"
#include "platform/window/view.h"

namespace golden {

// A GPS receiver with a 3-D fix in the harbour.
inline constexpr GpsFix kFix{2004, 11, 23, 14, 36, 52, 53.54412, 9.96625, 7};

struct AccessPoint {
  MacAddress mac;
  const char* ssid;
  std::uint8_t channel;
  std::int8_t rssi;
  bool privacy;
};

// Seven access points: a full first page of five and two on the second.
std::span<const AccessPoint> SurveyedAccessPoints();

// The address as the table and the lists write it: 12 upper-case hexadecimal digits.
std::string MacText(const MacAddress& mac);

// One beacon of the access point on its channel, at 1 Mb/s and its own level.
void Hear(Scene& scene, const AccessPoint& ap);

// Every access point of the survey heard once, one of them on the unauthorized list, and the board
// left on channel 6, where the scan happens to be.
void Survey(Scene& scene);

// The access point of that row of the station list, chosen by a tap on the row as the user does;
// nullptr (with a failure) when the tap chose none of the survey's.
const AccessPoint* ChooseStationRow(Scene& scene, window::View& stations, int row);

}  // namespace golden
