// kq3log-kml-picture WALK.kml OUT.png: the track as a line and each access point as a dot with its
// name, open networks green and protected ones red, drawn as every kq3log map is (map_canvas.h).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "kq3log/picture/kml_contents.h"
#include "kq3log/picture/map_canvas.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 520;
constexpr gdi::Rect MAP{20, 40, 620, 480};
constexpr double MARGIN = 0.08;  // of the map's size, around the walk
constexpr gdi::Color GRID{225, 225, 225};
constexpr gdi::Color TRACK{0, 127, 255};
constexpr gdi::Color OPEN{0, 160, 0};
constexpr gdi::Color PROTECTED{210, 0, 0};

kq3map::GeoBox BoxAround(const KmlContents& kml) {
  kq3map::GeoBox box{90, 180, -90, -180};
  auto take = [&](const GeoPoint& p) {
    box.west = std::min(box.west, p.longitude);
    box.east = std::max(box.east, p.longitude);
    box.south = std::min(box.south, p.latitude);
    box.north = std::max(box.north, p.latitude);
  };
  for (const GeoPoint& p : kml.track) take(p);
  for (const KmlPin& p : kml.pins) take(p.at);
  if (box.west > box.east) box = {};
  return box;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kq3log-kml-picture WALK.kml OUT.png\n", stderr);
    return 2;
  }
  const auto kml = ReadKml(argv[1]);
  if (!kml) {
    std::fprintf(stderr, "kq3log-kml-picture: %s\n", kml.Reason().c_str());
    return 1;
  }
  kq3map::MapCanvas canvas(WIDTH, HEIGHT, MAP);
  const kq3map::GeoProjection projection(MAP, BoxAround(*kml), MARGIN);
  canvas.Background(kq3map::WHITE, GRID);
  canvas.Frame();

  gdi::Pen track;
  track.CreatePen(gdi::PS_SOLID, 3, TRACK);
  canvas.Dc().SelectObject(&track);
  for (size_t i = 0; i < kml->track.size(); ++i) {
    const gdi::Point p = projection.At(kml->track[i].latitude, kml->track[i].longitude);
    if (i == 0) canvas.Dc().MoveTo(p.x, p.y);
    canvas.Dc().LineTo(p.x, p.y);
  }
  // Networks heard best at the same spot get their names one under the other.
  for (const KmlPin& pin : kml->pins) {
    canvas.Pin(projection.At(pin.at.latitude, pin.at.longitude), pin.open ? OPEN : PROTECTED, pin.name);
  }
  canvas.DegreeTicks(projection);
  canvas.ScaleBar(projection.PixelsPerMetre());
  canvas.NorthArrow();
  canvas.Label("track: " + std::to_string(kml->track.size()) + " GPS fixes    green: open    red: protected",
               {MAP.left, MAP.bottom + 8, MAP.right, MAP.bottom + 24});
  canvas.Heading("Walk and access points: " + std::filesystem::path(argv[1]).filename().string(),
                 {MAP.left, 12, MAP.right, 30});
  if (sys::Status saved = canvas.Save(argv[2]); !saved) {
    std::fprintf(stderr, "kq3log-kml-picture: %s\n", saved.Reason().c_str());
    return 1;
  }
  return 0;
}
