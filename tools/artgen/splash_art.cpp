// The start-up picture: the product's name over a scene of what it does, an access point on the
// left whose radio waves reach the handheld on the right, and the band spectrum they make.
// Drawn as it is seen (240 x 270) and stored 320 rows high, so that the squeeze onto the client
// area gives back exactly this drawing.
#include <cmath>

#include "artgen/art.h"
#include "artgen/palette.h"

namespace artgen {
namespace {

constexpr int kWidth = 240;
constexpr int kShownHeight = 270;
// The picture is shown 270 rows high, so stored row 160 appears at row 160 * 270 / 320 = 135.
constexpr int kStoredHeight = 320;

constexpr gdi::Color kSkyTop = gdi::Rgb(4, 10, 48);
// DrawWaves also blends towards this colour, so the waves fade into the sky.
constexpr gdi::Color kSkyBottom = gdi::Rgb(10, 50, 110);
constexpr gdi::Color kCase = gdi::Rgb(225, 228, 232);
constexpr gdi::Color kCaseShade = gdi::Rgb(150, 155, 165);
constexpr gdi::Color kWave = gdi::Rgb(120, 220, 255);

// (x, y) is the top left of the case. The antennas are drawn first so that the case covers their
// feet, and the shaded box reaches 2 pixels further at the top and sides and 3 at the bottom, as
// an edge.
void DrawAccessPoint(Picture& p, double x, double y) {
  p.Line({x + 8, y}, {x + 4, y - 38}, 4, kCaseShade);
  p.Line({x + 44, y}, {x + 48, y - 38}, 4, kCaseShade);
  p.Disc(x + 4, y - 38, 3.5, kCaseShade);
  p.Disc(x + 48, y - 38, 3.5, kCaseShade);
  p.RoundRect(x - 2, y - 2, x + 54, y + 22, 5, kCaseShade);
  p.RoundRect(x, y, x + 52, y + 19, 4, kCase);
  const gdi::Color leds[] = {BRIGHT_GREEN, BRIGHT_GREEN, AMBER};
  for (int i = 0; i < 3; ++i) p.Disc(x + 10 + i * 8, y + 12, 2.2, leds[i]);
}

void DrawHandheld(Picture& p, double x, double y) {
  p.RoundRect(x - 2, y - 2, x + 58, y + 92, 9, kCaseShade);
  p.RoundRect(x, y, x + 56, y + 90, 8, gdi::Rgb(60, 64, 75));
  p.Line({x + 44, y}, {x + 50, y - 22}, 5, gdi::Rgb(60, 64, 75));
  // Rows y + 9 to y + 57 and 42 columns; the bars below use the inner 40, leaving a black column
  // on each side.
  p.Fill({static_cast<int>(x) + 7, static_cast<int>(y) + 9, static_cast<int>(x) + 49, static_cast<int>(y) + 58}, BLACK);
  // Its screen shows the band spectrum too.
  for (int i = 0; i < 40; ++i) {
    const double u = i / 39.0;
    // Two humps, the taller at a quarter of the width. The tallest bar is 43 + 3 = 46 rows, so it
    // starts at y + 11, under the screen's top edge; a higher peak needs a taller screen.
    const double level = 44 * std::exp(-std::pow((u - 0.25) / 0.09, 2)) + 34 * std::exp(-std::pow((u - 0.7) / 0.09, 2));
    const int height = static_cast<int>(level) + 3;
    p.VLine(static_cast<int>(x) + 8 + i, static_cast<int>(y) + 57 - height, static_cast<int>(y) + 57,
            Mix(DARK_GREEN, BRIGHT_GREEN, level / 44.0));
  }
  for (int k = 0; k < 4; ++k) {
    const double bx = x + 9 + k * 11;
    p.RoundRect(bx, y + 68, bx + 8, y + 76, 2, gdi::Rgb(110, 115, 128));
  }
}

// Radii 24, 40, 56 and 72 about (cx, cy), each blended further towards the sky. From the splash's
// centre at x 72 the outermost ends near x 147, short of the handheld at 166.
void DrawWaves(Picture& p, double cx, double cy) {
  for (int k = 0; k < 4; ++k) {
    const double r = 24 + k * 16;
    p.Arc(cx, cy, r, r + 3.2, -32, 32, Mix(kWave, kSkyBottom, k * 0.18));
  }
}

void DrawSpectrumStrip(Picture& p, const gdi::Rect& r) {
  p.Fill({r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}, kCaseShade);
  p.Fill(r, BLACK);
  for (int x = r.left + 10; x < r.right; x += 20) p.VLine(x, r.top, r.bottom, DARK_GREEN, 1, 1);
  for (int y = r.top + 8; y < r.bottom; y += 12) p.HLine(r.left, r.right, y, DARK_GREEN, 1, 1);
  const double centres[] = {0.18, 0.5, 0.82};
  const double heights[] = {0.75, 0.95, 0.6};
  // The highest of a rippling floor and three humps, not their sum, so the level stays between
  // 0.03 and 0.95 however close the humps stand.
  const auto level = [&](double u) {
    double v = 0.05 + 0.02 * std::sin(u * 90);
    for (int i = 0; i < 3; ++i) v = std::max(v, heights[i] * std::exp(-std::pow((u - centres[i]) / 0.06, 2)));
    return v;
  };
  // For the splash's 34-row strip this is 30, so the 0.95 peak is at 236 - 2 - 28.5 = 205.5, still
  // inside the top edge at 202.
  const double h = r.Height() - 4;
  // Each segment ends at x + 1, where the next begins, so the last start is two short of r.right.
  for (int x = r.left; x < r.right - 1; ++x) {
    const double u0 = (x - r.left) / static_cast<double>(r.Width());
    const double u1 = (x + 1 - r.left) / static_cast<double>(r.Width());
    p.Line({static_cast<double>(x), r.bottom - 2 - h * level(u0)}, {x + 1.0, r.bottom - 2 - h * level(u1)}, 1.6,
           BRIGHT_GREEN);
  }
  p.Text("2401", r.left + 2, r.bottom + 3, LIGHT_GREY);
  p.TextCentred("2450 MHz", (r.left + r.right) / 2, r.bottom + 3, LIGHT_GREY);
  p.Text("2495", r.right - Picture::Measure("2495", Face::Small).cx - 1, r.bottom + 3, LIGHT_GREY);
}

}  // namespace

// Everything is placed in rows as seen, so UnstretchRows must come last. Within the scene, later
// shapes cover earlier ones: the gradient goes first, and the title's dark copy, offset by 2
// pixels, goes under the white one.
Picture DrawSplash() {
  Picture shown(kWidth, kShownHeight, kSkyTop);
  shown.Gradient({0, 0, kWidth, kShownHeight}, kSkyTop, kSkyBottom);

  shown.TextLarge("Vestrel B", 49 + 2, 16 + 2, 3, gdi::Rgb(0, 20, 60));
  shown.TextLarge("Vestrel B", 49, 16, 3, WHITE);
  shown.HLine(30, 210, 58, SKY_BLUE);
  shown.TextCentred("802.11b Wireless LAN Analyzer", 120, 64, SKY_BLUE, Face::Bold12);

  DrawAccessPoint(shown, 18, 132);
  DrawWaves(shown, 72, 136);
  DrawHandheld(shown, 166, 100);
  DrawSpectrumStrip(shown, {20, 202, 220, 236});

  shown.TextCentred("Tap the screen to begin", 120, 254, WHITE, Face::Bold10);
  return UnstretchRows(shown, kStoredHeight);
}

}  // namespace artgen
