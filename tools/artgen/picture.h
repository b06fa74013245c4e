// A picture being drawn for the resources: a 24-bit bitmap with the drawing layer's context on it,
// plus what the drawing layer does not offer and art needs: text without a background, text turned
// a quarter turn, dashed lines, and smooth (supersampled) shapes for the pictures that are looked at
// rather than read.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/geometry.h"

namespace artgen {

enum class Face { Small, SmallBold, Bold10, Bold12 };

struct PointF {
  double x = 0;
  double y = 0;
};

class Picture {
 public:
  Picture(int width, int height, gdi::Color fill);

  int Width() const { return bitmap_.Width(); }
  int Height() const { return bitmap_.Height(); }
  const gdi::Bitmap& Bitmap() const { return bitmap_; }
  gdi::Dc& Dc() { return dc_; }

  gdi::Color At(int x, int y) const { return bitmap_.GetPixel(x, y); }
  void Set(int x, int y, gdi::Color c) { bitmap_.SetPixel(x, y, c); }

  void Fill(const gdi::Rect& r, gdi::Color c);
  // A one-pixel border just inside r.
  void Frame(const gdi::Rect& r, gdi::Color c);
  // Pixels x0..x1-1 of row y (or rows y0..y1-1 of column x); with on/off, a dash pattern that
  // starts with `on` drawn pixels.
  void HLine(int x0, int x1, int y, gdi::Color c, int on = 0, int off = 0);
  void VLine(int x, int y0, int y1, gdi::Color c, int on = 0, int off = 0);

  // Text whose top-left is at (x, y), glyphs only: what lies under the cells shows through.
  void Text(std::string_view text, int x, int y, gdi::Color color, Face face = Face::Small);
  void TextCentred(std::string_view text, int centreX, int y, gdi::Color color, Face face = Face::Small);
  // Reading upwards, as a caption up the left side of a chart: the text's baseline runs up the
  // picture and its first letter is at the bottom. (x, bottom) is the lower-left corner.
  void TextUp(std::string_view text, int x, int bottom, gdi::Color color, Face face = Face::Small);
  // Text magnified by a whole factor, for titles larger than any face.
  void TextLarge(std::string_view text, int x, int y, int scale, gdi::Color color, Face face = Face::Bold12);
  static gdi::Size Measure(std::string_view text, Face face);

  // Smooth shapes: each pixel is blended with the colour by how much of it lies inside.
  void FillShape(const gdi::Rect& bounds, const std::function<bool(double, double)>& inside, gdi::Color c);
  void Disc(double cx, double cy, double r, gdi::Color c);
  // The band between radii r0 and r1, from angle a0 to a1 (degrees, 0 to the right, counter-clockwise).
  void Arc(double cx, double cy, double r0, double r1, double a0, double a1, gdi::Color c);
  void Line(PointF a, PointF b, double width, gdi::Color c);
  void Polygon(const std::vector<PointF>& points, gdi::Color c);
  void RoundRect(double left, double top, double right, double bottom, double radius, gdi::Color c);
  // A vertical gradient over r, from `top` to `bottom` colour.
  void Gradient(const gdi::Rect& r, gdi::Color top, gdi::Color bottom);

 private:
  gdi::Bitmap bitmap_;
  gdi::Dc dc_;
};

// The colour part of the way from a to b (0 gives a, 1 gives b).
gdi::Color Mix(gdi::Color a, gdi::Color b, double part);

// A picture meant to be drawn stretched with the nearest-neighbour rule: every row of `shown` is
// placed where the stretch onto shown's height will read it, so that the picture appears exactly
// as drawn once stretched. Width is kept.
Picture UnstretchRows(const Picture& shown, int storedHeight);

}  // namespace artgen
