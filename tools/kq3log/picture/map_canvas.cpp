#include "kq3log/picture/map_canvas.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kq3log/output_file.h"
#include "platform/png/png_file.h"

namespace kq3map {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int GRID_PIXELS = 50;
constexpr int TICK_PIXELS = 4;
constexpr int LABEL_HEIGHT = 14;
constexpr int PIN_RADIUS = 5;
constexpr int MAX_NAME_SHIFTS = 8;
// What the ticks' labels keep clear of: the north arrow at the top right, the scale bar at the
// bottom left.
constexpr int ARROW_CLEARANCE = 64;
constexpr int SCALE_BAR_CLEARANCE = 44;
constexpr int MOST_TICKS = 6;

// The largest of 1, 2, 5, 10, 20, 50 ... metres that fits in a fifth of the map.
double ScaleBarMetres(double mostMetres) {
  double bar = 1;
  for (double m = 1; m <= 1e7; m *= 10) {
    for (int step : {1, 2, 5}) {
      if (m * step <= mostMetres) bar = m * step;
    }
  }
  return bar;
}

// A step of 1, 2 or 5 times a power of ten degrees that puts at most MOST_TICKS ticks over `span`.
double TickStep(double span) {
  for (double power = 1e-6; power <= 100; power *= 10) {
    for (int step : {1, 2, 5}) {
      if (span / (power * step) <= MOST_TICKS) return power * step;
    }
  }
  return 100;
}

// Enough decimals to tell the ticks of `step` apart.
int DecimalsFor(double step) { return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9))); }

}  // namespace

GeoProjection::GeoProjection(const gdi::Rect& map, const GeoBox& box, double margin)
    : south_(box.south), west_(box.west) {
  metresPerDegreeLongitude_ =
      std::max(METRES_PER_DEGREE_LATITUDE * std::cos((box.south + box.north) / 2 * PI / 180), 1.0);
  const double widthM = std::max((box.east - box.west) * metresPerDegreeLongitude_, 1.0);
  const double heightM = std::max((box.north - box.south) * METRES_PER_DEGREE_LATITUDE, 1.0);
  pixelsPerMetre_ = std::min(map.Width() / widthM, map.Height() / heightM) * (1 - 2 * margin);
  left_ = map.left + (map.Width() - widthM * pixelsPerMetre_) / 2;
  bottom_ = map.bottom - (map.Height() - heightM * pixelsPerMetre_) / 2;
}

gdi::Point GeoProjection::At(double latitude, double longitude) const {
  return {static_cast<int>(std::lround(X(longitude))), static_cast<int>(std::lround(Y(latitude)))};
}

MapCanvas::MapCanvas(int width, int height, const gdi::Rect& map) : width_(width), height_(height), map_(map) {
  bitmap_.CreateBitmap(width, height);
  dc_.CreateCompatibleDC(nullptr);
  dc_.SelectObject(&bitmap_);
  dc_.FillSolidRect({0, 0, width, height}, WHITE);
  label_.CreatePointFont(100, "System");
  gdi::LogFont bold;
  bold.height = 14;
  bold.weight = gdi::FW_BOLD;
  bold.faceName = "System";
  heading_.CreateFontIndirect(bold);
  frame_.CreateSolidBrush(BLACK);
  dc_.SelectObject(&label_);
}

MapCanvas::~MapCanvas() { dc_.DeleteDC(); }

// FillSolidRect leaves its colour as the text background, so every text sets its own.
void MapCanvas::Label(const std::string& text, const gdi::Rect& where, gdi::Color color) {
  dc_.SelectObject(&label_);
  dc_.SetTextColor(color);
  dc_.SetBkColor(WHITE);
  dc_.DrawText(text, where, gdi::DT_SINGLELINE);
}

void MapCanvas::Heading(const std::string& text, const gdi::Rect& where) {
  dc_.SelectObject(&heading_);
  dc_.SetTextColor(BLACK);
  dc_.SetBkColor(WHITE);
  dc_.DrawText(text, where, gdi::DT_SINGLELINE);
  dc_.SelectObject(&label_);
}

int MapCanvas::LabelWidth(const std::string& text) {
  dc_.SelectObject(&label_);
  return dc_.GetTextExtent(text).cx;
}

void MapCanvas::Background(gdi::Color fill, gdi::Color grid) {
  dc_.FillSolidRect(map_, fill);
  gdi::Pen pen;
  pen.CreatePen(gdi::PS_SOLID, 1, grid);
  dc_.SelectObject(&pen);
  for (int x = map_.left + GRID_PIXELS; x < map_.right; x += GRID_PIXELS) {
    dc_.MoveTo(x, map_.top);
    dc_.LineTo(x, map_.bottom);
  }
  for (int y = map_.bottom - GRID_PIXELS; y > map_.top; y -= GRID_PIXELS) {
    dc_.MoveTo(map_.left, y);
    dc_.LineTo(map_.right, y);
  }
}

void MapCanvas::Frame() { dc_.FrameRect(map_, &frame_); }

void MapCanvas::DegreeTicks(const GeoProjection& projection) {
  char text[32];
  const double west = projection.LongitudeAtX(map_.left), east = projection.LongitudeAtX(map_.right);
  const double lonStep = TickStep(east - west);
  const int lonDecimals = DecimalsFor(lonStep);
  for (double lon = std::ceil(west / lonStep) * lonStep; lon <= east; lon += lonStep) {
    const int x = static_cast<int>(std::lround(projection.X(lon)));
    if (x <= map_.left || x >= map_.right) continue;
    dc_.FillSolidRect({x, map_.top - TICK_PIXELS, x + 1, map_.top + TICK_PIXELS}, BLACK);
    std::snprintf(text, sizeof text, "%.*f", lonDecimals, lon);
    const int w = LabelWidth(text);
    const gdi::Rect where{x - w / 2, map_.top + TICK_PIXELS + 1, x - w / 2 + w, map_.top + TICK_PIXELS + 1 + LABEL_HEIGHT};
    if (where.left <= map_.left + 2 || where.right >= map_.right - ARROW_CLEARANCE) continue;
    dc_.FillSolidRect(where, WHITE);
    Label(text, where);
  }
  const double south = projection.LatitudeAtY(map_.bottom), north = projection.LatitudeAtY(map_.top);
  const double latStep = TickStep(north - south);
  const int latDecimals = DecimalsFor(latStep);
  for (double lat = std::ceil(south / latStep) * latStep; lat <= north; lat += latStep) {
    const int y = static_cast<int>(std::lround(projection.Y(lat)));
    if (y <= map_.top || y >= map_.bottom) continue;
    dc_.FillSolidRect({map_.left - TICK_PIXELS, y, map_.left + TICK_PIXELS, y + 1}, BLACK);
    std::snprintf(text, sizeof text, "%.*f", latDecimals, lat);
    const int w = LabelWidth(text);
    const gdi::Rect where{map_.left + TICK_PIXELS + 2, y - LABEL_HEIGHT / 2, map_.left + TICK_PIXELS + 2 + w,
                          y + LABEL_HEIGHT / 2};
    if (where.top <= map_.top + 2 * LABEL_HEIGHT || where.bottom >= map_.bottom - SCALE_BAR_CLEARANCE) continue;
    dc_.FillSolidRect(where, WHITE);
    Label(text, where);
  }
}

void MapCanvas::ScaleBar(double pixelsPerMetre) {
  const double barMetres = ScaleBarMetres(map_.Width() / 5.0 / pixelsPerMetre);
  const int barPixels = static_cast<int>(std::lround(barMetres * pixelsPerMetre));
  const int barLeft = map_.left + 12, barY = map_.bottom - 16;
  dc_.FillSolidRect({barLeft - 4, barY - 18, barLeft + barPixels + 70, map_.bottom - 4}, WHITE);
  dc_.FillSolidRect({barLeft, barY, barLeft + barPixels, barY + 3}, BLACK);
  dc_.FillSolidRect({barLeft, barY - 5, barLeft + 1, barY + 3}, BLACK);
  dc_.FillSolidRect({barLeft + barPixels - 1, barY - 5, barLeft + barPixels, barY + 3}, BLACK);
  char text[32];
  if (barMetres >= 1000) {
    std::snprintf(text, sizeof text, "%g km", barMetres / 1000);
  } else {
    std::snprintf(text, sizeof text, "%g m", barMetres);
  }
  Label(text, {barLeft + barPixels + 6, barY - 8, barLeft + barPixels + 68, barY + 8});
}

void MapCanvas::NorthArrow() {
  constexpr int ARROW_HEIGHT = 28;
  constexpr int HALF_BASE = 10;
  const int centreX = map_.right - 30, top = map_.top + 14;
  dc_.FillSolidRect({centreX - 18, top - 6, centreX + 19, top + ARROW_HEIGHT + 24}, WHITE);
  for (int i = 0; i < ARROW_HEIGHT; ++i) {
    const int half = i * HALF_BASE / ARROW_HEIGHT;
    // The left half dark, the right half outlined: the usual north arrow.
    dc_.FillSolidRect({centreX - half, top + i, centreX + 1, top + i + 1}, BLACK);
    dc_.FillSolidRect({centreX + half, top + i, centreX + half + 1, top + i + 1}, BLACK);
  }
  dc_.FillSolidRect({centreX, top + ARROW_HEIGHT - 1, centreX + HALF_BASE + 1, top + ARROW_HEIGHT}, BLACK);
  dc_.SelectObject(&label_);
  dc_.SetTextColor(BLACK);
  dc_.SetBkColor(WHITE);
  dc_.DrawText("N", {centreX - 10, top + ARROW_HEIGHT + 3, centreX + 11, top + ARROW_HEIGHT + 18},
               gdi::DT_CENTER | gdi::DT_SINGLELINE);
}

void MapCanvas::Pin(gdi::Point p, gdi::Color color, const std::string& name) {
  gdi::Pen outline;
  outline.CreatePen(gdi::PS_SOLID, 1, BLACK);
  gdi::Brush fill;
  fill.CreateSolidBrush(color);
  dc_.SelectObject(&outline);
  dc_.SelectObject(&fill);
  dc_.Ellipse({p.x - PIN_RADIUS, p.y - PIN_RADIUS, p.x + PIN_RADIUS + 1, p.y + PIN_RADIUS + 1});
  const int width = LabelWidth(name);
  const gdi::Rect first{p.x + PIN_RADIUS + 3, p.y - LABEL_HEIGHT / 2, p.x + PIN_RADIUS + 3 + width, p.y + LABEL_HEIGHT / 2};
  // Rows below and above in turn: 0, +1, -1, +2, -2 ...; the first free one inside the map wins.
  gdi::Rect place = first;
  for (int tries = 0; tries < MAX_NAME_SHIFTS; ++tries) {
    const int row = (tries + 1) / 2 * (tries % 2 == 1 ? 1 : -1);
    const gdi::Rect candidate = first.Offset(0, row * LABEL_HEIGHT);
    const bool free = std::none_of(names_.begin(), names_.end(),
                                   [&](const gdi::Rect& r) { return !r.Intersect(candidate).IsEmpty(); });
    if (free && candidate.top >= map_.top && candidate.bottom <= map_.bottom) {
      place = candidate;
      break;
    }
  }
  names_.push_back(place);
  Label(name, place, color);
}

void MapCanvas::Outline(const std::vector<gdi::Point>& points, gdi::Color color) {
  if (points.empty()) return;
  gdi::Pen pen;
  pen.CreatePen(gdi::PS_SOLID, 1, color);
  dc_.SelectObject(&pen);
  dc_.MoveTo(points.back().x, points.back().y);
  for (const gdi::Point& p : points) dc_.LineTo(p.x, p.y);
}

sys::Status MapCanvas::Save(const std::string& path) {
  png::RgbImage image;
  image.width = width_;
  image.height = height_;
  image.rgb.assign(bitmap_.Bits(), bitmap_.Bits() + static_cast<size_t>(bitmap_.Stride()) * height_);
  if (!kq3log::IsStandardOutput(path)) {
    if (std::string error = png::WritePng(path, image); !error.empty()) return sys::Failure(error);
    return {};
  }
  // The encoder writes files; standard output gets a file's bytes, written beside nothing.
  char scratch[] = "/tmp/kq3log-map-XXXXXX";
  const int fd = ::mkstemp(scratch);
  if (fd < 0) return sys::Failure("no scratch file for the picture");
  ::close(fd);
  const std::string file = std::string(scratch) + ".png";
  std::rename(scratch, file.c_str());
  const std::string error = png::WritePng(file, image);
  std::FILE* in = error.empty() ? std::fopen(file.c_str(), "rb") : nullptr;
  ::unlink(file.c_str());
  if (!error.empty()) return sys::Failure(error);
  if (in == nullptr) return sys::Failure("the picture could not be read back");
  kq3log::OutputFile out(path);
  sys::Status copied = out.Open();
  char chunk[1 << 16];
  for (size_t got; copied && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) std::fwrite(chunk, 1, got, out.Stream());
  std::fclose(in);
  if (!copied) return copied;
  return out.Commit();
}

}  // namespace kq3map
