// The states the golden pictures show. Each scenario makes its picture from nothing in a scene of
// its own and leaves it in `picture`; one that fails a step says so with a fatal test failure.
#pragma once

#include <ostream>

#include "platform/png/png_file.h"

namespace golden {

using Scenario = void (*)(png::RgbImage& picture);

// survey_scenes.cpp
void DrawMainMenu(png::RgbImage& picture);
void DrawStations(png::RgbImage& picture);
void DrawSecurity(png::RgbImage& picture);
void DrawOptions(png::RgbImage& picture);

// spectrum_scenes.cpp
void DrawSpectrum(png::RgbImage& picture);
void DrawChannelSpectrum(png::RgbImage& picture);
void DrawUtilization(png::RgbImage& picture);

// traffic_scenes.cpp
void DrawUsage(png::RgbImage& picture);
void DrawMultipath(png::RgbImage& picture);
void DrawDelaySpread(png::RgbImage& picture);
void DrawGeiger(png::RgbImage& picture);

// Every golden picture: the name of its reference (reference/NAME.png) and the state it shows.
struct GoldenCase {
  const char* name;
  Scenario scenario;
  friend void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }
};

inline constexpr GoldenCase GOLDEN_CASES[] = {
    {"main_menu_gps", DrawMainMenu},
    {"stations_full_page", DrawStations},
    {"security_lists", DrawSecurity},
    {"options_switches", DrawOptions},
    {"spectrum_three_traces", DrawSpectrum},
    {"channel_spectrum_three_traces", DrawChannelSpectrum},
    {"utilization_tenth_scale", DrawUtilization},
    {"usage_traffic", DrawUsage},
    {"multipath", DrawMultipath},
    {"delay_spread_echoes", DrawDelaySpread},
    {"geiger_level", DrawGeiger},
};

}  // namespace golden
