// The parts of a kq3log KML file that the picture shows: the track's points and the pins.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// Empty with a one-line reason in `error` when the file is not readable KML.
std::optional<KmlContents> ReadKml(const std::string& path, std::string& error);
