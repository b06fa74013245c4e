// The one way kq3log draws a map as a picture, shared by the survey's heat map (kq3log db map) and
// the picture of a walk's KML (kq3log-kml-picture): positions projected equirectangularly around
// the middle of the area (true to a fraction of a percent over the few kilometres a survey
// covers), north up; a light grid, the frame, axis ticks in degrees, a scale bar in metres, a
// north arrow, pins with their names kept apart, and the PNG written whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/sys/result.h"

namespace kq3map {

inline constexpr double METRES_PER_DEGREE_LATITUDE = 111320.0;

inline constexpr gdi::Color WHITE{255, 255, 255};
inline constexpr gdi::Color BLACK{0, 0, 0};

struct GeoBox {
  double south = 0, west = 0, north = 0, east = 0;
};

// Degrees to pixels: the box fitted into the map rectangle (less `margin`, a fraction of its
// size, on every side) and centred in it.
class GeoProjection {
 public:
  GeoProjection(const gdi::Rect& map, const GeoBox& box, double margin);

  double X(double longitude) const { return left_ + (longitude - west_) * metresPerDegreeLongitude_ * pixelsPerMetre_; }
  double Y(double latitude) const { return bottom_ - (latitude - south_) * METRES_PER_DEGREE_LATITUDE * pixelsPerMetre_; }
  gdi::Point At(double latitude, double longitude) const;
  double LongitudeAtX(double x) const { return west_ + (x - left_) / pixelsPerMetre_ / metresPerDegreeLongitude_; }
  double LatitudeAtY(double y) const { return south_ + (bottom_ - y) / pixelsPerMetre_ / METRES_PER_DEGREE_LATITUDE; }
  double PixelsPerMetre() const { return pixelsPerMetre_; }
  double MetresPerDegreeLongitude() const { return metresPerDegreeLongitude_; }

 private:
  double south_, west_;
  double metresPerDegreeLongitude_;
  double pixelsPerMetre_;
  double left_, bottom_;  // pixel of the box's south-west corner
};

class MapCanvas {
 public:
  // A white picture with the map's area at `map`.
  MapCanvas(int width, int height, const gdi::Rect& map);
  ~MapCanvas();
  MapCanvas(const MapCanvas&) = delete;
  MapCanvas& operator=(const MapCanvas&) = delete;

  gdi::Dc& Dc() { return dc_; }
  const gdi::Rect& Map() const { return map_; }

  // Text in the label font (or the heading's), black on white unless told.
  void Label(const std::string& text, const gdi::Rect& where, gdi::Color color = BLACK);
  void Heading(const std::string& text, const gdi::Rect& where);
  int LabelWidth(const std::string& text);

  // The map's background and a grid line every GRID_PIXELS.
  void Background(gdi::Color fill, gdi::Color grid);
  void Frame();
  // Ticks on the frame's top and left edges with their degrees, where they leave the scale bar
  // and the north arrow alone.
  void DegreeTicks(const GeoProjection& projection);
  // A bar of 1, 2, 5, 10 ... metres (the largest that fits a fifth of the map) at the bottom left.
  void ScaleBar(double pixelsPerMetre);
  void NorthArrow();
  // A dot with its name beside it, moved up or down to the first place no earlier name holds.
  void Pin(gdi::Point at, gdi::Color color, const std::string& name);
  // A closed line through the points.
  void Outline(const std::vector<gdi::Point>& points, gdi::Color color);

  // Writes the picture as PNG; "-" is standard output. A path holding anything but a regular file
  // is refused.
  sys::Status Save(const std::string& path);

 private:
  int width_, height_;
  gdi::Rect map_;
  gdi::Bitmap bitmap_;
  gdi::Dc dc_;
  gdi::Font label_, heading_;
  gdi::Brush frame_;
  std::vector<gdi::Rect> names_;  // where pins' names went
};

}  // namespace kq3map
