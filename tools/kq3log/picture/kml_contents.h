// The parts of a kq3log KML file that the picture shows: the track's points and the pins.
#pragma once

#include <string>
#include <vector>

#include "platform/sys/result.h"

struct GeoPoint {
  double longitude = 0;
  double latitude = 0;
};

struct KmlPin {
  std::string name;
  bool open = false;  // style "#open", else protected
  GeoPoint at;
};

struct KmlContents {
  std::vector<GeoPoint> track;
  std::vector<KmlPin> pins;
};

// The file's track and pins, or why it is not readable KML.
sys::Result<KmlContents> ReadKml(const std::string& path);
