// A device context: draws into a bitmap with the selected pen, brush and font.
//
// Two kinds exist. A memory context (CreateCompatibleDC) starts with a 1 x 1 stock bitmap selected
// and draws into whatever bitmap is selected next. A surface context (ForSurface) draws into part
// of an existing bitmap, such as a view's client area inside the display framebuffer, at an origin
// and through a clip rectangle; its bitmap cannot be swapped.
//
// Every operation clips to the bitmap (and the surface's clip rectangle) before rasterising, so
// coordinates far outside cost nothing. A default-constructed or deleted context draws nothing.
// The background mode is always opaque: text cells and the gaps of dashed lines are painted with
// the background colour.
#pragma once

#include <memory>
#include <string_view>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/color.h"
#include "platform/gdi/font.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/pen.h"
#include "platform/gdi/text_format.h"

namespace gdi {

struct DcState;

class Dc {
 public:
  Dc();
  ~Dc();
  Dc(Dc&& other) noexcept;
  Dc& operator=(Dc&& other) noexcept;
  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;

  // A memory context; other (may be nullptr) only names what it is compatible with, and every
  // context here is 24-bit. Selected at first: the 1 x 1 stock bitmap, a black 1-pixel pen, a white
  // brush, the default font; text black on white.
  bool CreateCompatibleDC(const Dc* other);
  // A context whose (0, 0) is origin in target and which draws only inside clipInTargetCoords
  // (itself cut to the target). An invalid target gives a context that draws nothing.
  static Dc ForSurface(Bitmap& target, Point origin, Rect clipInTargetCoords);
  void DeleteDC();
  bool IsValid() const;

  // Each returns the previously selected object (nullptr if that object no longer exists). Selecting
  // nullptr or an invalid object changes nothing and returns nullptr; so does selecting a bitmap
  // into a surface context.
  Pen* SelectObject(Pen* pen);
  Brush* SelectObject(Brush* brush);
  Font* SelectObject(Font* font);
  Bitmap* SelectObject(Bitmap* bitmap);

  // Each returns the previous colour.
  Color SetTextColor(Color color);
  Color SetBkColor(Color color);
  Color GetBkColor() const;

  // Fills with the colour and makes it the background colour, as the class library does.
  void FillSolidRect(const Rect& rect, Color color);
  void FillRect(const Rect& rect, const Brush* brush);
  // A one-pixel border just inside the rectangle.
  void FrameRect(const Rect& rect, const Brush* brush);

  // Returns the previous current position.
  Point MoveTo(int x, int y);
  // Draws from the current position to (x, y), leaving out the last pixel, and moves there.
  bool LineTo(int x, int y);
  Point GetCurrentPosition() const;
  // Outlined with the pen and filled with the brush, inside the rectangle.
  bool Rectangle(const Rect& rect);
  // Outlined with the pen and filled with the brush, inside the bounding rectangle.
  bool Ellipse(const Rect& rect);

  // Draws Latin-1 text in the selected font, clipped to rect; returns the height drawn. Format 0
  // starts at the top-left; lines break at '\n' (a "\r\n" pair counts as one break) unless
  // DT_SINGLELINE.
  int DrawText(std::string_view latin1Text, Rect rect, unsigned format);
  // The width of one line and the font's height.
  Size GetTextExtent(std::string_view latin1Text) const;
  TextMetrics GetTextMetrics() const;

  // Plain copy of (sx, sy, w, h) of src to (x, y). Source and destination may overlap.
  bool BitBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy);
  // Nearest-neighbour copy of (sx, sy, sw, sh) of src stretched onto (x, y, w, h).
  bool StretchBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh);
  // StretchBlt that leaves out the source pixels of the key colour.
  bool TransparentImage(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh,
                        Color key);

  // Outside the drawable area GetPixel answers black and SetPixel does nothing.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);

  // The drawable area in this context's coordinates (empty for an invalid context).
  Rect GetClipBox() const;

 private:
  std::unique_ptr<DcState> state_;
};

}  // namespace gdi
