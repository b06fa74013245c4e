// The five main-menu pictures. Each is stored at 125 x 125 and shown at 50 x 50 with the
// nearest-neighbour rule, so every part is drawn at least four pixels thick and no picture relies
// on text. Yellow is left out when they are drawn: it is their background. Smooth edges are
// blended towards the menu's amber so no yellow fringe shows around a picture.
#include <cmath>
#include <numbers>

#include "artgen/art.h"
#include "artgen/palette.h"

namespace artgen {
namespace {

constexpr int kSide = 125;
constexpr gdi::Color kOutline = gdi::Rgb(40, 32, 24);

// Starts on the menu's background, so that edges blend into it.
Picture Blank() { return Picture(kSide, kSide, AMBER); }

// What is still the menu's background becomes the transparent colour.
Picture Finish(Picture p) {
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (p.At(x, y) == AMBER) p.Set(x, y, TRANSPARENT_KEY);
    }
  }
  return p;
}

void Panel(Picture& p, double left, double top, double right, double bottom, gdi::Color face) {
  p.RoundRect(left, top, right, bottom, 10, kOutline);
  p.RoundRect(left + 5, top + 5, right - 5, bottom - 5, 6, face);
}

}  // namespace

Picture DrawMenuApList() {
  // A station list: a title bar, then rows, each with its signal bars and a name.
  Picture p = Blank();
  Panel(p, 6, 6, 119, 119, WHITE);
  p.RoundRect(11, 11, 114, 33, 4, NAVY);
  p.RoundRect(20, 19, 78, 25, 2, WHITE);
  const gdi::Color bars[] = {GREEN, GREEN, ORANGE, RED};
  const int strength[] = {4, 3, 2, 1};
  for (int row = 0; row < 4; ++row) {
    const double top = 40 + row * 19.0;
    for (int bar = 0; bar < 4; ++bar) {
      const double height = 4 + bar * 3.5;
      const gdi::Color c = bar < strength[row] ? bars[row] : LIGHT_GREY;
      p.Fill({16 + bar * 6, static_cast<int>(top + 15 - height), 20 + bar * 6, static_cast<int>(top + 15)}, c);
    }
    p.RoundRect(45, top + 5, 45 + 60 - row * 8, top + 12, 3, GREY);
  }
  return Finish(std::move(p));
}

Picture DrawMenuUtilization() {
  // Use of the channel by data rate: a bar for each of 1, 2, 5.5 and 11 Mbit/s.
  Picture p = Blank();
  Panel(p, 6, 6, 119, 119, WHITE);
  for (int y = 30; y <= 90; y += 20) p.HLine(18, 110, y, LIGHT_GREY);
  const gdi::Color colours[] = {BLUE, GREEN, ORANGE, RED};
  const int heights[] = {38, 62, 28, 80};
  for (int i = 0; i < 4; ++i) {
    const int left = 24 + i * 22;
    p.Fill({left, 104 - heights[i], left + 15, 104}, colours[i]);
    p.Fill({left, 104 - heights[i], left + 4, 104}, Mix(colours[i], WHITE, 0.35));
  }
  p.Fill({17, 18, 21, 108}, kOutline);
  p.Fill({17, 104, 112, 108}, kOutline);
  return Finish(std::move(p));
}

Picture DrawMenuSpectrum() {
  // The band spectrum: three channel humps traced over a dark graticule.
  Picture p = Blank();
  p.RoundRect(4, 10, 121, 115, 10, gdi::Rgb(70, 70, 80));
  p.RoundRect(11, 17, 114, 108, 4, BLACK);
  for (int x = 16; x < 112; x += 16) p.VLine(x, 19, 106, DARK_GREEN, 3, 2);
  for (int y = 27; y < 106; y += 16) p.HLine(13, 112, y, DARK_GREEN, 3, 2);
  const auto level = [](double x) {
    double v = 0;
    const double centres[] = {34, 62, 90};
    const double heights[] = {52, 70, 40};
    for (int i = 0; i < 3; ++i) {
      const double d = (x - centres[i]) / 9.0;
      v = std::max(v, heights[i] * std::exp(-d * d));
    }
    return 100 - v - 3 * std::sin(x * 0.9);
  };
  for (double x = 13; x < 112; x += 1) p.Line({x, level(x)}, {x + 1, level(x + 1)}, 4.5, BRIGHT_GREEN);
  return Finish(std::move(p));
}

Picture DrawMenuUsage() {
  // The share of the frame types: a pie with one slice pulled out.
  Picture p = Blank();
  constexpr double cx = 60, cy = 68, r = 46, pull = 9;
  const gdi::Color colours[] = {BLUE, GREEN, RED, MAUVE};
  const double stops[] = {0, 140, 235, 305, 360};
  const auto radians = [](double degrees) { return degrees * std::numbers::pi / 180; };
  // The pulled slice moves out along its middle.
  const double middle = radians((stops[0] + stops[1]) / 2);
  const double ox = cx + pull * std::cos(middle), oy = cy - pull * std::sin(middle);

  p.Arc(cx, cy, 0, r + 4, stops[1] - 1, stops[4] + 1, kOutline);
  p.Arc(ox, oy, 0, r + 4, stops[0] - 4, stops[1] + 4, kOutline);
  for (int i = 1; i < 4; ++i) p.Arc(cx, cy, 0, r, stops[i], stops[i + 1], colours[i]);
  p.Arc(ox, oy, 0, r, stops[0], stops[1], colours[0]);
  for (int i = 2; i < 4; ++i) {
    const double a = radians(stops[i]);
    p.Line({cx, cy}, {cx + r * std::cos(a), cy - r * std::sin(a)}, 3, kOutline);
  }
  return Finish(std::move(p));
}

Picture DrawMenuSecurity() {
  // A padlock: a steel shackle over a brass body with its keyhole.
  Picture p = Blank();
  p.Arc(62, 52, 22, 38, 0, 180, kOutline);
  p.Arc(62, 52, 26, 34, 0, 180, gdi::Rgb(170, 175, 185));
  p.Fill({24, 52, 40, 66}, kOutline);
  p.Fill({84, 52, 100, 66}, kOutline);
  p.Fill({28, 52, 36, 66}, gdi::Rgb(170, 175, 185));
  p.Fill({88, 52, 96, 66}, gdi::Rgb(170, 175, 185));
  p.RoundRect(12, 58, 113, 120, 10, kOutline);
  for (int y = 63; y < 116; ++y) {
    const double part = (y - 63) / 53.0;
    const gdi::Color brass = Mix(gdi::Rgb(250, 215, 90), gdi::Rgb(170, 110, 10), part);
    p.FillShape({17, y, 109, y + 1}, [](double x, double) { return x >= 17 && x <= 108; }, brass);
  }
  p.Disc(62, 82, 9, kOutline);
  p.Polygon({{56, 84}, {68, 84}, {72, 106}, {52, 106}}, kOutline);
  p.RoundRect(22, 66, 40, 72, 3, Mix(gdi::Rgb(250, 215, 90), WHITE, 0.6));
  return Finish(std::move(p));
}

}  // namespace artgen
