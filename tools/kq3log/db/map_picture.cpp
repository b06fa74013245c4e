// The heat map as a picture: the interpolated cells in a colour ramp from the weakest level (blue)
// to the strongest (red), blank cells left pale, the walked cells dotted, a legend of the ramp in
// dBm, and the frame, ticks, scale bar and north arrow every kq3log map has (map_canvas.h).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kq3log/db/coverage_map.h"
#include "kq3log/picture/map_canvas.h"

namespace kq3db {

namespace {

// The map fills the left of the canvas down to y 604, which leaves the strip right of it to the
// legend and the strip below it to the note on the cells.
constexpr int WIDTH = 780;
constexpr int HEIGHT = 640;
constexpr gdi::Rect MAP{20, 44, 620, 604};
constexpr gdi::Rect LEGEND_BAR{660, 90, 684, 410};
constexpr int LEGEND_STEP_DB = 10;
// The ends of the colour scale are rounded outward to multiples of this: levels observed from -87
// to -52 give a scale from -90 to -50.
constexpr double LEVEL_ROUNDING_DB = 5.0;
// The scale spans at least this much, so the divisor in colorOf and in the legend stays above zero
// even if one level was observed throughout: -60 alone gives -60 to -50.
constexpr double SMALLEST_SPAN_DB = 10.0;
constexpr int DOT_MIN_CELL_PIXELS = 4;
constexpr int ELLIPSE_POINTS = 64;
constexpr gdi::Color LOCATED{130, 0, 150};
constexpr gdi::Color BLANK{242, 242, 238};
constexpr gdi::Color GRID{222, 222, 216};
constexpr gdi::Color WALKED{40, 40, 40};

// The stops must rise from 0 to 1 without a repeated position, because RampColor divides by the
// distance between neighbours.
struct RampStop {
  double at;
  gdi::Color color;
};
constexpr RampStop RAMP[] = {{0.0, {48, 18, 160}},   {0.25, {0, 140, 255}}, {0.5, {0, 190, 90}},
                             {0.75, {250, 220, 0}},  {1.0, {220, 20, 20}}};

// Mixes the two stops around t channel by channel. For t = 0.6 these are 0.5 and 0.75, f is 0.4,
// and the colour is {100, 202, 54}.
gdi::Color RampColor(double t) {
  t = std::clamp(t, 0.0, 1.0);
  for (size_t i = 1; i < std::size(RAMP); ++i) {
    if (t <= RAMP[i].at) {
      const double f = (t - RAMP[i - 1].at) / (RAMP[i].at - RAMP[i - 1].at);
      // The difference is taken in int, so a channel that falls from one stop to the next mixes
      // correctly too.
      auto mix = [f](int a, int b) { return static_cast<uint8_t>(std::lround(a + (b - a) * f)); };
      const gdi::Color& a = RAMP[i - 1].color;
      const gdi::Color& b = RAMP[i].color;
      return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
    }
  }
  return RAMP[std::size(RAMP) - 1].color;
}

}  // namespace

sys::Status WriteCoveragePng(const CoverageGrid& grid, const std::string& title, const std::string& path,
                             const std::vector<LocatedAccessPoint>& located) {
  kq3map::MapCanvas canvas(WIDTH, HEIGHT, MAP);
  double weakest = std::floor(grid.WeakestObserved() / LEVEL_ROUNDING_DB) * LEVEL_ROUNDING_DB;
  double strongest = std::ceil(grid.StrongestObserved() / LEVEL_ROUNDING_DB) * LEVEL_ROUNDING_DB;
  if (strongest - weakest < SMALLEST_SPAN_DB) strongest = weakest + SMALLEST_SPAN_DB;
  auto colorOf = [&](double level) { return RampColor((level - weakest) / (strongest - weakest)); };

  // The whole grid fills the map, centred.
  const kq3map::GeoProjection projection(
      MAP, {grid.LatitudeAt(0), grid.LongitudeAt(0), grid.LatitudeAt(grid.Rows()), grid.LongitudeAt(grid.Columns())}, 0);
  // Cell edges are rounded rather than cell sizes, so neighbours share an edge exactly and no gap
  // or overlap shows between them.
  auto xAt = [&](int column) { return static_cast<int>(std::lround(projection.X(grid.LongitudeAt(column)))); };
  auto yAt = [&](int row) { return static_cast<int>(std::lround(projection.Y(grid.LatitudeAt(row)))); };

  canvas.Background(BLANK, GRID);
  gdi::Dc& dc = canvas.Dc();
  // One column's width stands for all of them; rounding can make others differ by a pixel.
  const int cellPixels = xAt(1) - xAt(0);
  for (int row = 0; row < grid.Rows(); ++row) {
    for (int column = 0; column < grid.Columns(); ++column) {
      const double level = grid.Level(column, row);
      // NaN marks a cell without a level; skipping it leaves the background to show as blank.
      if (std::isnan(level)) continue;
      // Latitude grows with the row while y grows downwards, so the upper edge of a cell is that
      // of row + 1.
      const gdi::Rect cell{xAt(column), yAt(row + 1), xAt(column + 1), yAt(row)};
      dc.FillSolidRect(cell, colorOf(level));
      if (grid.Observed(column, row) && cellPixels >= DOT_MIN_CELL_PIXELS) {
        // The dot is two pixels square: a cell from 10 to 14 has its centre at 12 and the dot runs
        // from 11 to 13.
        const int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
        dc.FillSolidRect({cx - 1, cy - 1, cx + 1, cy + 1}, WALKED);
      }
    }
  }
  // Where each access point stands: its 95 % ellipse, and a pin with its name.
  for (const LocatedAccessPoint& ap : located) {
    // Ellipses and pins are drawn after the cells, which would otherwise cover them. A network
    // without a name is labelled with its address.
    std::vector<gdi::Point> outline;
    for (const auto& [latitude, longitude] : EllipseOutline(ap, ELLIPSE_POINTS)) outline.push_back(projection.At(latitude, longitude));
    canvas.Outline(outline, LOCATED);
    canvas.Pin(projection.At(ap.latitude, ap.longitude), LOCATED, ap.ssid.empty() ? ap.address : ap.ssid);
  }
  canvas.Frame();
  canvas.DegreeTicks(projection);
  canvas.NorthArrow();
  canvas.ScaleBar(projection.PixelsPerMetre());

  // The legend: the ramp from strongest (top) to weakest, labelled in dBm.
  canvas.Heading("Level", {LEGEND_BAR.left - 6, LEGEND_BAR.top - 40, WIDTH - 4, LEGEND_BAR.top - 24});
  canvas.Label("dBm", {LEGEND_BAR.left - 6, LEGEND_BAR.top - 22, WIDTH - 4, LEGEND_BAR.top - 8});
  for (int y = LEGEND_BAR.top; y < LEGEND_BAR.bottom; ++y) {
    // Dividing by the height less one gives the top row exactly 1 and the last row exactly 0, so
    // both end colours appear.
    const double t = 1.0 - static_cast<double>(y - LEGEND_BAR.top) / (LEGEND_BAR.Height() - 1);
    dc.FillSolidRect({LEGEND_BAR.left, y, LEGEND_BAR.right, y + 1}, RampColor(t));
  }
  gdi::Brush frame;
  frame.CreateSolidBrush(kq3map::BLACK);
  dc.FrameRect(LEGEND_BAR, &frame);
  char text[128];
  // A span of 20 dB or less is labelled every 5 dB, a wider one every 10.
  const int step = strongest - weakest <= 20 ? LEGEND_STEP_DB / 2 : LEGEND_STEP_DB;
  // Labels count down from the strongest level, so the weakest gets one just when the span is a
  // multiple of the step: -50 to -85 ends at -80.
  for (int level = static_cast<int>(strongest); level >= weakest; level -= step) {
    // The inverse of the ramp loop above: on a scale from -90 to -50, level -70 lies halfway,
    // 159.5 rows down, which rounds to y = 250.
    const int y = LEGEND_BAR.top +
                  static_cast<int>(std::lround((strongest - level) / (strongest - weakest) * (LEGEND_BAR.Height() - 1)));
    dc.FillSolidRect({LEGEND_BAR.right, y, LEGEND_BAR.right + 5, y + 1}, kq3map::BLACK);
    std::snprintf(text, sizeof text, "%d", level);
    canvas.Label(text, {LEGEND_BAR.right + 8, y - 7, WIDTH - 4, y + 8});
  }
  const int notesTop = LEGEND_BAR.bottom + 24;
  dc.FillSolidRect({LEGEND_BAR.left, notesTop, LEGEND_BAR.right, notesTop + 14}, BLANK);
  dc.FrameRect({LEGEND_BAR.left, notesTop, LEGEND_BAR.right, notesTop + 14}, &frame);
  canvas.Label("no data", {LEGEND_BAR.right + 8, notesTop, WIDTH - 4, notesTop + 14});
  dc.FillSolidRect({LEGEND_BAR.left + 10, notesTop + 28, LEGEND_BAR.left + 13, notesTop + 31}, WALKED);
  canvas.Label("walked", {LEGEND_BAR.right + 8, notesTop + 22, WIDTH - 4, notesTop + 37});

  canvas.Heading("Coverage: " + title, {MAP.left, 12, MAP.right, 30});
  std::snprintf(text, sizeof text, "strongest level per %.1f m cell, inverse-distance weighted within %.0f m",
                grid.CellMetres(), grid.CellMetres() * BLANK_RADIUS_CELLS);
  canvas.Label(text, {MAP.left, MAP.bottom + 10, WIDTH - 4, MAP.bottom + 26});
  return canvas.Save(path);
}

}  // namespace kq3db
