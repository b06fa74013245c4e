// Fills, frames, lines, rectangles and ellipses.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/gdi/dc.h"
#include "platform/gdi/dc_state.h"
#include "platform/gdi/raster/ellipse_raster.h"
#include "platform/gdi/raster/pen_stroke.h"

namespace gdi {

namespace {

// Saturating, because a shape may lie anywhere in the int range.
int Move(int value, int by) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{value} + by, INT_MIN, INT_MAX));
}

Rect Inset(const Rect& r, int by) { return {Move(r.left, by), Move(r.top, by), Move(r.right, -by), Move(r.bottom, -by)}; }

// Paints the part of span that lies outside hole (which is narrower, on the same row).
void FillOutside(Canvas& canvas, int y, Span span, std::optional<Span> hole, Color color) {
  if (!hole) {
    canvas.Fill({span.left, y, span.right, y + 1}, color);
    return;
  }
  canvas.Fill({span.left, y, hole->left, y + 1}, color);
  canvas.Fill({hole->right, y, span.right, y + 1}, color);
}

// Keeps rows of huge shapes to those that can be seen.
int FirstRow(const Rect& shape, const Rect& clip) { return std::max(shape.top, clip.top); }
int EndRow(const Rect& shape, const Rect& clip) { return std::min(shape.bottom, clip.bottom); }

}  // namespace

void Dc::FillSolidRect(const Rect& rect, Color color) {
  if (!state_) return;
  state_->bkColor = color;
  state_->MakeCanvas().Fill(rect, color);
}

void Dc::FillRect(const Rect& rect, const Brush* brush) {
  if (!state_ || !brush || !brush->IsValid()) return;
  state_->MakeCanvas().Fill(rect, brush->GetColor());
}

void Dc::FrameRect(const Rect& rect, const Brush* brush) {
  if (!state_ || !brush || !brush->IsValid() || rect.IsEmpty()) return;
  Canvas canvas = state_->MakeCanvas();
  const Color color = brush->GetColor();
  canvas.Fill({rect.left, rect.top, rect.right, rect.top + 1}, color);
  canvas.Fill({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
  canvas.Fill({rect.left, rect.top, rect.left + 1, rect.bottom}, color);
  canvas.Fill({rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

Point Dc::MoveTo(int x, int y) {
  if (!state_) return {};
  const Point previous = state_->position;
  state_->position = {x, y};
  return previous;
}

Point Dc::GetCurrentPosition() const { return state_ ? state_->position : Point{}; }

bool Dc::LineTo(int x, int y) {
  if (!state_) return false;
  Canvas canvas = state_->MakeCanvas();
  StrokeLine(canvas, state_->pen, state_->bkColor, state_->position, {x, y});
  state_->position = {x, y};
  return true;
}

// The outline is pen-wide and lies inside the rectangle; a styled one-pixel pen keeps its pattern.
bool Dc::Rectangle(const Rect& rect) {
  if (!state_) return false;
  if (rect.IsEmpty()) return true;
  Canvas canvas = state_->MakeCanvas();
  const PenStyle& pen = state_->pen;
  const Rect inside = Inset(rect, pen.width);
  canvas.Fill(inside, state_->brushColor);
  if (pen.style != PS_SOLID) {
    const Point corners[] = {{rect.left, rect.top},
                             {rect.right - 1, rect.top},
                             {rect.right - 1, rect.bottom - 1},
                             {rect.left, rect.bottom - 1},
                             {rect.left, rect.top}};
    for (int i = 0; i + 1 < 5; ++i) StrokeLine(canvas, pen, state_->bkColor, corners[i], corners[i + 1]);
    return true;
  }
  const Rect& clip = canvas.Clip();
  for (int y = FirstRow(rect, clip); y < EndRow(rect, clip); ++y) {
    const bool holeRow = !inside.IsEmpty() && y >= inside.top && y < inside.bottom;
    FillOutside(canvas, y, {rect.left, rect.right},
                holeRow ? std::optional<Span>(Span{inside.left, inside.right}) : std::nullopt, pen.color);
  }
  return true;
}

// The outline is the band between the ellipse of the box and that of the box shrunk by the pen's
// width on every side, so nothing reaches outside the box; the brush fills the inner ellipse.
bool Dc::Ellipse(const Rect& rect) {
  if (!state_) return false;
  if (rect.IsEmpty()) return true;
  Canvas canvas = state_->MakeCanvas();
  const Rect inner = Inset(rect, state_->pen.width);
  const Rect& clip = canvas.Clip();
  for (int y = FirstRow(rect, clip); y < EndRow(rect, clip); ++y) {
    const std::optional<Span> outer = EllipseRow(rect, y);
    if (!outer) continue;
    const std::optional<Span> hole = EllipseRow(inner, y);
    if (hole) canvas.Fill({hole->left, y, hole->right, y + 1}, state_->brushColor);
    FillOutside(canvas, y, *outer, hole, state_->pen.color);
  }
  return true;
}

}  // namespace gdi
