// kq3log-kml-picture WALK.kml OUT.png: the track as a line and each access point as a dot with its
// name, open networks green and protected ones red, on a grid with a scale bar. The projection
// is equirectangular around the middle of the walk, which is true to within a fraction of a
// percent over the few kilometres a walk covers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kq3log/picture/kml_contents.h"
#include "platform/gdi/gdi.h"
#include "platform/png/png_file.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 520;
constexpr gdi::Rect MAP{20, 40, 620, 480};
constexpr double METRES_PER_DEGREE = 111320.0;
constexpr double PI = 3.14159265358979323846;
constexpr double MARGIN = 0.08;  // of the map's size, around the walk
constexpr int PIN_RADIUS = 5;
constexpr int LABEL_HEIGHT = 14;
constexpr int MAX_LABEL_SHIFTS = 8;
constexpr gdi::Color WHITE{255, 255, 255};
constexpr gdi::Color BLACK{0, 0, 0};
constexpr gdi::Color GRID{225, 225, 225};
constexpr gdi::Color TRACK{0, 127, 255};
constexpr gdi::Color OPEN{0, 160, 0};
constexpr gdi::Color PROTECTED{210, 0, 0};

struct Projection {
  double west = 0, south = 0, metresPerDegreeLon = 0, pixelsPerMetre = 1;

  gdi::Point At(const GeoPoint& p) const {
    const double x = (p.longitude - west) * metresPerDegreeLon * pixelsPerMetre;
    const double y = (p.latitude - south) * METRES_PER_DEGREE * pixelsPerMetre;
    return {MAP.left + static_cast<int>(std::lround(x)), MAP.bottom - static_cast<int>(std::lround(y))};
  }
};

Projection Fit(const KmlContents& kml) {
  double west = 180, east = -180, south = 90, north = -90;
  auto take = [&](const GeoPoint& p) {
    west = std::min(west, p.longitude);
    east = std::max(east, p.longitude);
    south = std::min(south, p.latitude);
    north = std::max(north, p.latitude);
  };
  for (const GeoPoint& p : kml.track) take(p);
  for (const KmlPin& p : kml.pins) take(p.at);
  Projection proj;
  proj.metresPerDegreeLon = METRES_PER_DEGREE * std::cos((south + north) / 2 * PI / 180);
  const double widthM = std::max((east - west) * proj.metresPerDegreeLon, 1.0);
  const double heightM = std::max((north - south) * METRES_PER_DEGREE, 1.0);
  proj.pixelsPerMetre = std::min(MAP.Width() / widthM, MAP.Height() / heightM) * (1 - 2 * MARGIN);
  // Centre the walk in the map.
  const double spareX = MAP.Width() / proj.pixelsPerMetre - widthM;
  const double spareY = MAP.Height() / proj.pixelsPerMetre - heightM;
  proj.west = west - spareX / 2 / proj.metresPerDegreeLon;
  proj.south = south - spareY / 2 / METRES_PER_DEGREE;
  return proj;
}

// The largest of 10, 20, 50, 100, 200, 500 ... metres that fits in a fifth of the map.
int ScaleBarMetres(double pixelsPerMetre) {
  const double most = MAP.Width() / 5.0 / pixelsPerMetre;
  int bar = 10;
  for (int m = 10; m <= 100000; m *= 10) {
    for (int step : {1, 2, 5}) {
      if (m * step <= most) bar = m * step;
    }
  }
  return bar;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kq3log-kml-picture WALK.kml OUT.png\n", stderr);
    return 2;
  }
  std::string error;
  const auto kml = ReadKml(argv[1], error);
  if (!kml) {
    std::fprintf(stderr, "kq3log-kml-picture: %s\n", error.c_str());
    return 1;
  }
  gdi::Bitmap bitmap;
  bitmap.CreateBitmap(WIDTH, HEIGHT);
  gdi::Dc dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&bitmap);
  dc.FillSolidRect({0, 0, WIDTH, HEIGHT}, WHITE);
  gdi::Pen grid, track, outline;
  grid.CreatePen(gdi::PS_SOLID, 1, GRID);
  track.CreatePen(gdi::PS_SOLID, 3, TRACK);
  outline.CreatePen(gdi::PS_SOLID, 1, BLACK);
  gdi::Brush frame, open, closed;
  frame.CreateSolidBrush(BLACK);
  open.CreateSolidBrush(OPEN);
  closed.CreateSolidBrush(PROTECTED);
  gdi::Font label, title;
  label.CreatePointFont(100, "System");
  gdi::LogFont bold;
  bold.height = 14;
  bold.weight = gdi::FW_BOLD;
  bold.faceName = "System";
  title.CreateFontIndirect(bold);

  const Projection proj = Fit(*kml);
  dc.SelectObject(&grid);
  for (int x = MAP.left; x < MAP.right; x += 50) {
    dc.MoveTo(x, MAP.top);
    dc.LineTo(x, MAP.bottom);
  }
  for (int y = MAP.top; y < MAP.bottom; y += 50) {
    dc.MoveTo(MAP.left, y);
    dc.LineTo(MAP.right, y);
  }
  dc.FrameRect(MAP, &frame);

  dc.SelectObject(&track);
  for (size_t i = 0; i < kml->track.size(); ++i) {
    const gdi::Point p = proj.At(kml->track[i]);
    if (i == 0) dc.MoveTo(p.x, p.y);
    dc.LineTo(p.x, p.y);
  }
  dc.SelectObject(&outline);
  dc.SelectObject(&label);
  dc.SetBkColor(WHITE);
  // Networks heard best at the same spot get their names one under the other.
  std::vector<gdi::Rect> labels;
  for (const KmlPin& pin : kml->pins) {
    const gdi::Point p = proj.At(pin.at);
    dc.SelectObject(pin.open ? &open : &closed);
    dc.Ellipse({p.x - PIN_RADIUS, p.y - PIN_RADIUS, p.x + PIN_RADIUS + 1, p.y + PIN_RADIUS + 1});
    const int width = dc.GetTextExtent(pin.name).cx;
    const gdi::Rect first{p.x + PIN_RADIUS + 3, p.y - LABEL_HEIGHT / 2, p.x + PIN_RADIUS + 3 + width, p.y + LABEL_HEIGHT / 2};
    // Rows below and above in turn: 0, +1, -1, +2, -2 ...; the first free one inside the map wins.
    gdi::Rect place = first;
    for (int tries = 0; tries < MAX_LABEL_SHIFTS; ++tries) {
      const int row = (tries + 1) / 2 * (tries % 2 == 1 ? 1 : -1);
      const gdi::Rect candidate = first.Offset(0, row * LABEL_HEIGHT);
      const bool free = std::none_of(labels.begin(), labels.end(),
                                     [&](const gdi::Rect& r) { return !r.Intersect(candidate).IsEmpty(); });
      if (free && candidate.top >= MAP.top && candidate.bottom <= MAP.bottom) {
        place = candidate;
        break;
      }
    }
    labels.push_back(place);
    dc.SetTextColor(pin.open ? OPEN : PROTECTED);
    dc.DrawText(pin.name, place, gdi::DT_SINGLELINE);
  }

  const int barMetres = ScaleBarMetres(proj.pixelsPerMetre);
  const int barPixels = static_cast<int>(std::lround(barMetres * proj.pixelsPerMetre));
  dc.FillSolidRect({MAP.left + 10, MAP.bottom - 14, MAP.left + 10 + barPixels, MAP.bottom - 11}, BLACK);
  dc.SetTextColor(BLACK);
  dc.SetBkColor(WHITE);
  dc.DrawText(std::to_string(barMetres) + " m", {MAP.left + 14 + barPixels, MAP.bottom - 20, MAP.left + 120 + barPixels, MAP.bottom - 4},
              gdi::DT_SINGLELINE);
  dc.DrawText("track: " + std::to_string(kml->track.size()) + " GPS fixes    green: open    red: protected",
              {MAP.left, MAP.bottom + 8, MAP.right, MAP.bottom + 24}, gdi::DT_SINGLELINE);
  dc.SelectObject(&title);
  dc.DrawText("Walk and access points: " + std::filesystem::path(argv[1]).filename().string(), {MAP.left, 12, MAP.right, 30}, gdi::DT_SINGLELINE);
  dc.DeleteDC();

  png::RgbImage image;
  image.width = WIDTH;
  image.height = HEIGHT;
  image.rgb.assign(bitmap.Bits(), bitmap.Bits() + static_cast<size_t>(bitmap.Stride()) * HEIGHT);
  error = png::WritePng(argv[2], image);
  if (!error.empty()) {
    std::fprintf(stderr, "kq3log-kml-picture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
