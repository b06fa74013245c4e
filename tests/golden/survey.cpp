/*
 * Supplies the scenes with one fixed table of access points. Survey puts one address on the
 * unauthorized list, then passes each entry to Hear, which turns it into a beacon.
 * ChooseStationRow goes the other way: it taps a row and matches the selected address, through
 * MacText, back to its table entry.
 */
#include "survey.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/ui_targets.h"

namespace golden {
namespace {

constexpr AccessPoint kSurvey[] = {
    {{0x02, 0x1B, 0x44, 0x11, 0x3A, 0xB7}, "harbour-office", 1, -48, true},
    {{0x02, 0x40, 0x96, 0xA1, 0x07, 0x2C}, "lab-2", 6, -71, false},
    {{0x02, 0x0C, 0x41, 0x5D, 0xE2, 0x90}, "guest", 11, -83, false},
    {{0x02, 0x90, 0x4B, 0x33, 0x18, 0x6F}, "warehouse", 6, -64, true},
    {{0x02, 0x60, 0x1D, 0xF0, 0x55, 0x01}, "north-wing", 3, -74, false},
    {{0x02, 0xA0, 0xC5, 0x7E, 0x21, 0xD4}, "", 9, -77, false},
    {{0x02, 0x30, 0x65, 0x0B, 0x9C, 0xE8}, "printers", 11, -69, true},
};
// The one on the unauthorized list.
constexpr char kUnauthorizedMac[] = "02601DF05501";

}  // namespace

std::span<const AccessPoint> SurveyedAccessPoints() { return kSurvey; }

std::string MacText(const MacAddress& mac) {
  // Twelve digits and the terminating null; %02X keeps leading zeros, so 0x07 gives "07".
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

void Hear(Scene& scene, const AccessPoint& ap) {
  Reception reception;
  reception.rssi = ap.rssi;
  reception.signal = SIGNAL_1MBPS;
  scene.BeaconOn(ap.channel, ap.mac, ap.ssid, ap.privacy, reception);
}

void Survey(Scene& scene) {
  // A failed ASSERT_EQ returns from this function only, so the caller carries on with nothing
  // heard.
  ASSERT_EQ(scene.State().AddUnauthorized(kUnauthorizedMac), 0);
  for (const AccessPoint& ap : kSurvey) Hear(scene, ap);
  scene.Tune(6);
}

const AccessPoint* ChooseStationRow(Scene& scene, window::View& stations, int row) {
  Canvas canvas;
  Scene::Draw(stations, canvas);  // the page the user sees when tapping
  Scene::Tap(stations, kq3test::StationRowTap(row));

  // Which one the row held is the station list's business; the selection says which it chose.
  const std::string selectedMac = scene.State().CopySelectedAp().mac;
  for (const AccessPoint& ap : kSurvey) {
    // Points into the static table, so it stays valid after the scene is gone.
    if (MacText(ap.mac) == selectedMac) return &ap;
  }
  ADD_FAILURE() << "the tap on row " << row << " selected " << selectedMac;
  return nullptr;
}

}  // namespace golden
