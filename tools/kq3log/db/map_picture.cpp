// The heat map as a picture: the interpolated cells in a colour ramp from the weakest level (blue)
// to the strongest (red), blank cells left pale, the walked cells dotted, a legend of the ramp in
// dBm, a scale bar in metres and a north arrow. North is up: the grid is laid out in metres
// east and north of its south-west corner.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kq3log/db/coverage_map.h"
#include "platform/gdi/gdi.h"
#include "platform/png/png_file.h"

namespace kq3db {

namespace {

constexpr int WIDTH = 780;
constexpr int HEIGHT = 640;
constexpr gdi::Rect MAP{20, 44, 620, 604};
constexpr gdi::Rect LEGEND_BAR{660, 90, 684, 410};
constexpr int LEGEND_STEP_DB = 10;
constexpr double LEVEL_ROUNDING_DB = 5.0;
constexpr double SMALLEST_SPAN_DB = 10.0;
constexpr int DOT_MIN_CELL_PIXELS = 4;
constexpr gdi::Color WHITE{255, 255, 255};
constexpr gdi::Color BLACK{0, 0, 0};
constexpr gdi::Color BLANK{242, 242, 238};
constexpr gdi::Color GRID{222, 222, 216};
constexpr gdi::Color WALKED{40, 40, 40};

struct RampStop {
  double at;
  gdi::Color color;
};
constexpr RampStop RAMP[] = {{0.0, {48, 18, 160}},   {0.25, {0, 140, 255}}, {0.5, {0, 190, 90}},
                             {0.75, {250, 220, 0}},  {1.0, {220, 20, 20}}};

gdi::Color RampColor(double t) {
  t = std::clamp(t, 0.0, 1.0);
  for (size_t i = 1; i < std::size(RAMP); ++i) {
    if (t <= RAMP[i].at) {
      const double f = (t - RAMP[i - 1].at) / (RAMP[i].at - RAMP[i - 1].at);
      auto mix = [f](int a, int b) { return static_cast<uint8_t>(std::lround(a + (b - a) * f)); };
      const gdi::Color& a = RAMP[i - 1].color;
      const gdi::Color& b = RAMP[i].color;
      return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
    }
  }
  return RAMP[std::size(RAMP) - 1].color;
}

// The largest of 1, 2, 5, 10, 20, 50 ... metres that fits in a fifth of the map.
double ScaleBarMetres(double pixelsPerMetre) {
  const double most = MAP.Width() / 5.0 / pixelsPerMetre;
  double bar = 1;
  for (double m = 1; m <= 1e6; m *= 10) {
    for (int step : {1, 2, 5}) {
      if (m * step <= most) bar = m * step;
    }
  }
  return bar;
}

void DrawNorthArrow(gdi::Dc& dc, int centreX, int top) {
  constexpr int ARROW_HEIGHT = 28;
  constexpr int HALF_BASE = 10;
  dc.FillSolidRect({centreX - 18, top - 6, centreX + 19, top + ARROW_HEIGHT + 24}, WHITE);
  for (int i = 0; i < ARROW_HEIGHT; ++i) {
    const int half = i * HALF_BASE / ARROW_HEIGHT;
    // The left half dark, the right half outlined: the usual north arrow.
    dc.FillSolidRect({centreX - half, top + i, centreX + 1, top + i + 1}, BLACK);
    dc.FillSolidRect({centreX + half, top + i, centreX + half + 1, top + i + 1}, BLACK);
  }
  dc.FillSolidRect({centreX, top + ARROW_HEIGHT - 1, centreX + HALF_BASE + 1, top + ARROW_HEIGHT}, BLACK);
  dc.SetTextColor(BLACK);
  dc.SetBkColor(WHITE);
  dc.DrawText("N", {centreX - 10, top + ARROW_HEIGHT + 3, centreX + 11, top + ARROW_HEIGHT + 18},
              gdi::DT_CENTER | gdi::DT_SINGLELINE);
}

}  // namespace

std::string WriteCoveragePng(const CoverageGrid& grid, const std::string& title, const std::string& path) {
  gdi::Bitmap bitmap;
  bitmap.CreateBitmap(WIDTH, HEIGHT);
  gdi::Dc dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&bitmap);
  dc.FillSolidRect({0, 0, WIDTH, HEIGHT}, WHITE);
  gdi::Font label, heading;
  label.CreatePointFont(100, "System");
  gdi::LogFont bold;
  bold.height = 14;
  bold.weight = gdi::FW_BOLD;
  bold.faceName = "System";
  heading.CreateFontIndirect(bold);
  gdi::Brush frame;
  frame.CreateSolidBrush(BLACK);
  // FillSolidRect leaves its colour as the text background, so every label sets its own.
  auto write = [&dc](const std::string& text, const gdi::Rect& rect) {
    dc.SetTextColor(BLACK);
    dc.SetBkColor(WHITE);
    dc.DrawText(text, rect, gdi::DT_SINGLELINE);
  };

  double weakest = std::floor(grid.WeakestObserved() / LEVEL_ROUNDING_DB) * LEVEL_ROUNDING_DB;
  double strongest = std::ceil(grid.StrongestObserved() / LEVEL_ROUNDING_DB) * LEVEL_ROUNDING_DB;
  if (strongest - weakest < SMALLEST_SPAN_DB) strongest = weakest + SMALLEST_SPAN_DB;
  auto colorOf = [&](double level) { return RampColor((level - weakest) / (strongest - weakest)); };

  // Metres to pixels, the grid centred in the map.
  const double widthM = grid.Columns() * grid.CellMetres();
  const double heightM = grid.Rows() * grid.CellMetres();
  const double ppm = std::min(MAP.Width() / widthM, MAP.Height() / heightM);
  const double left = MAP.left + (MAP.Width() - widthM * ppm) / 2;
  const double bottom = MAP.bottom - (MAP.Height() - heightM * ppm) / 2;
  auto xAt = [&](int column) { return static_cast<int>(std::lround(left + column * grid.CellMetres() * ppm)); };
  auto yAt = [&](int row) { return static_cast<int>(std::lround(bottom - row * grid.CellMetres() * ppm)); };

  dc.FillSolidRect(MAP, BLANK);
  gdi::Pen gridPen;
  gridPen.CreatePen(gdi::PS_SOLID, 1, GRID);
  dc.SelectObject(&gridPen);
  for (int x = MAP.left + 50; x < MAP.right; x += 50) {
    dc.MoveTo(x, MAP.top);
    dc.LineTo(x, MAP.bottom);
  }
  for (int y = MAP.bottom - 50; y > MAP.top; y -= 50) {
    dc.MoveTo(MAP.left, y);
    dc.LineTo(MAP.right, y);
  }
  const int cellPixels = xAt(1) - xAt(0);
  for (int row = 0; row < grid.Rows(); ++row) {
    for (int column = 0; column < grid.Columns(); ++column) {
      const double level = grid.Level(column, row);
      if (std::isnan(level)) continue;
      const gdi::Rect cell{xAt(column), yAt(row + 1), xAt(column + 1), yAt(row)};
      dc.FillSolidRect(cell, colorOf(level));
      if (grid.Observed(column, row) && cellPixels >= DOT_MIN_CELL_PIXELS) {
        const int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
        dc.FillSolidRect({cx - 1, cy - 1, cx + 1, cy + 1}, WALKED);
      }
    }
  }
  dc.FrameRect(MAP, &frame);

  dc.SelectObject(&label);
  DrawNorthArrow(dc, MAP.right - 30, MAP.top + 14);

  const double barMetres = ScaleBarMetres(ppm);
  const int barPixels = static_cast<int>(std::lround(barMetres * ppm));
  const int barLeft = MAP.left + 12, barY = MAP.bottom - 16;
  dc.FillSolidRect({barLeft - 4, barY - 18, barLeft + barPixels + 70, MAP.bottom - 4}, WHITE);
  dc.FillSolidRect({barLeft, barY, barLeft + barPixels, barY + 3}, BLACK);
  dc.FillSolidRect({barLeft, barY - 5, barLeft + 1, barY + 3}, BLACK);
  dc.FillSolidRect({barLeft + barPixels - 1, barY - 5, barLeft + barPixels, barY + 3}, BLACK);
  char text[96];
  std::snprintf(text, sizeof text, "%g m", barMetres);
  write(text, {barLeft + barPixels + 6, barY - 8, barLeft + barPixels + 68, barY + 8});

  // The legend: the ramp from strongest (top) to weakest, labelled in dBm.
  dc.SelectObject(&heading);
  write("Level", {LEGEND_BAR.left - 6, LEGEND_BAR.top - 40, WIDTH - 4, LEGEND_BAR.top - 24});
  dc.SelectObject(&label);
  write("dBm", {LEGEND_BAR.left - 6, LEGEND_BAR.top - 22, WIDTH - 4, LEGEND_BAR.top - 8});
  for (int y = LEGEND_BAR.top; y < LEGEND_BAR.bottom; ++y) {
    const double t = 1.0 - static_cast<double>(y - LEGEND_BAR.top) / (LEGEND_BAR.Height() - 1);
    dc.FillSolidRect({LEGEND_BAR.left, y, LEGEND_BAR.right, y + 1}, RampColor(t));
  }
  dc.FrameRect(LEGEND_BAR, &frame);
  const int step = strongest - weakest <= 20 ? LEGEND_STEP_DB / 2 : LEGEND_STEP_DB;
  for (int level = static_cast<int>(strongest); level >= weakest; level -= step) {
    const int y = LEGEND_BAR.top +
                  static_cast<int>(std::lround((strongest - level) / (strongest - weakest) * (LEGEND_BAR.Height() - 1)));
    dc.FillSolidRect({LEGEND_BAR.right, y, LEGEND_BAR.right + 5, y + 1}, BLACK);
    std::snprintf(text, sizeof text, "%d", level);
    write(text, {LEGEND_BAR.right + 8, y - 7, WIDTH - 4, y + 8});
  }
  const int notesTop = LEGEND_BAR.bottom + 24;
  dc.FillSolidRect({LEGEND_BAR.left, notesTop, LEGEND_BAR.right, notesTop + 14}, BLANK);
  dc.FrameRect({LEGEND_BAR.left, notesTop, LEGEND_BAR.right, notesTop + 14}, &frame);
  write("no data", {LEGEND_BAR.right + 8, notesTop, WIDTH - 4, notesTop + 14});
  dc.FillSolidRect({LEGEND_BAR.left + 10, notesTop + 28, LEGEND_BAR.left + 13, notesTop + 31}, WALKED);
  write("walked", {LEGEND_BAR.right + 8, notesTop + 22, WIDTH - 4, notesTop + 37});

  dc.SelectObject(&heading);
  write("Coverage: " + title, {MAP.left, 12, MAP.right, 30});
  dc.SelectObject(&label);
  std::snprintf(text, sizeof text, "strongest level per %.1f m cell, inverse-distance weighted within %.0f m",
                grid.CellMetres(), grid.CellMetres() * BLANK_RADIUS_CELLS);
  write(text, {MAP.left, MAP.bottom + 10, WIDTH - 4, MAP.bottom + 26});
  dc.DeleteDC();

  png::RgbImage image;
  image.width = WIDTH;
  image.height = HEIGHT;
  image.rgb.assign(bitmap.Bits(), bitmap.Bits() + static_cast<size_t>(bitmap.Stride()) * HEIGHT);
  return png::WritePng(path, image);
}

}  // namespace kq3db
