// Copies between contexts: plain, stretched (nearest neighbour) and with a transparent colour.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/dc_state.h"

namespace gdi {

namespace {

int Saturate(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

Rect RectOf(int x, int y, int w, int h) {
  return {x, y, Saturate(std::int64_t{x} + w), Saturate(std::int64_t{y} + h)};
}

// What a copy reads. When source and destination share a store, the source area is copied out
// first, so that overlapping copies read the pixels as they were before the copy.
class SourceView {
 public:
  SourceView(const DcState& source, const DcState& target, const Rect& area) : canvas_(source.MakeCanvas()) {
    if (source.pixels != target.pixels) return;
    const Rect visible = area.Intersect(canvas_.Clip());
    if (visible.IsEmpty()) return;
    snapshot_.width = visible.Width();
    snapshot_.height = visible.Height();
    snapshot_.bytes.resize(static_cast<std::size_t>(snapshot_.Stride()) * snapshot_.height);
    for (int row = 0; row < snapshot_.height; ++row) {
      std::memcpy(snapshot_.bytes.data() + static_cast<std::size_t>(row) * snapshot_.Stride(),
                  canvas_.At(visible.left, visible.top + row), static_cast<std::size_t>(snapshot_.Stride()));
    }
    canvas_ = Canvas(&snapshot_, {-visible.left, -visible.top}, snapshot_.Bounds());
  }
  SourceView(const SourceView&) = delete;
  SourceView& operator=(const SourceView&) = delete;

  const Canvas& View() const { return canvas_; }

 private:
  PixelBuffer snapshot_;
  Canvas canvas_;
};

// A stretched copy of the source area (left, top, width, height) onto the destination one.
struct Stretch {
  int x, y, w, h;
  int sx, sy, sw, sh;
};

// Nearest neighbour: destination offset i of n shows source offset i * sourceLength / n, the
// mapping that puts bitmap row r of a stretched picture at screen row r * n / sourceLength.
int SourceCoordinate(int destination, int destinationStart, int n, int sourceStart, int sourceLength) {
  const std::int64_t i = std::int64_t{destination} - destinationStart;
  return Saturate(sourceStart + i * sourceLength / n);
}

// Writes every visible destination pixel from its source pixel, leaving out those for which
// keep() is false. Only visible pixels are visited; the column mapping is worked out once.
template <class Keep>
void StretchCopy(Canvas& target, const Canvas& source, const Stretch& s, Keep keep) {
  const Rect visible = RectOf(s.x, s.y, s.w, s.h).Intersect(target.Clip());
  const Rect& readable = source.Clip();
  if (visible.IsEmpty() || readable.IsEmpty()) return;
  constexpr std::ptrdiff_t UNREADABLE = -1;
  // Byte offset of each visible column's source pixel from the readable area's left edge.
  std::vector<std::ptrdiff_t> sourceOffsets(static_cast<std::size_t>(visible.Width()));
  for (int x = visible.left; x < visible.right; ++x) {
    const int sourceX = SourceCoordinate(x, s.x, s.w, s.sx, s.sw);
    const bool inside = sourceX >= readable.left && sourceX < readable.right;
    sourceOffsets[static_cast<std::size_t>(x - visible.left)] =
        inside ? std::ptrdiff_t{sourceX - readable.left} * BYTES_PER_PIXEL : UNREADABLE;
  }
  for (int y = visible.top; y < visible.bottom; ++y) {
    const int sourceY = SourceCoordinate(y, s.y, s.h, s.sy, s.sh);
    if (sourceY < readable.top || sourceY >= readable.bottom) continue;
    const std::uint8_t* sourceRow = source.At(readable.left, sourceY);
    std::uint8_t* out = target.At(visible.left, y);
    for (std::ptrdiff_t offset : sourceOffsets) {
      if (offset != UNREADABLE) {
        const Color color = ReadPixel(sourceRow + offset);
        if (keep(color)) WritePixel(out, color);
      }
      out += BYTES_PER_PIXEL;
    }
  }
}

// A same-size copy: whole rows at once.
void PlainCopy(Canvas& target, const Canvas& source, int x, int y, int w, int h, int sx, int sy) {
  const std::int64_t dx = std::int64_t{x} - sx;
  const std::int64_t dy = std::int64_t{y} - sy;
  const Rect& readable = source.Clip();
  const Rect readableThere{Saturate(readable.left + dx), Saturate(readable.top + dy), Saturate(readable.right + dx),
                           Saturate(readable.bottom + dy)};
  const Rect visible = RectOf(x, y, w, h).Intersect(target.Clip()).Intersect(readableThere);
  if (visible.IsEmpty()) return;
  const std::size_t rowBytes = static_cast<std::size_t>(visible.Width()) * BYTES_PER_PIXEL;
  for (int row = visible.top; row < visible.bottom; ++row) {
    std::memcpy(target.At(visible.left, row),
                source.At(static_cast<int>(visible.left - dx), static_cast<int>(row - dy)), rowBytes);
  }
}

}  // namespace

bool Dc::BitBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy) {
  if (!state_ || !src || !src->state_ || w < 0 || h < 0) return false;
  Canvas target = state_->MakeCanvas();
  const SourceView source(*src->state_, *state_, RectOf(sx, sy, w, h));
  PlainCopy(target, source.View(), x, y, w, h, sx, sy);
  return true;
}

bool Dc::StretchBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh) {
  if (!state_ || !src || !src->state_ || w < 0 || h < 0 || sw < 0 || sh < 0) return false;
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return true;
  Canvas target = state_->MakeCanvas();
  const SourceView source(*src->state_, *state_, RectOf(sx, sy, sw, sh));
  StretchCopy(target, source.View(), {x, y, w, h, sx, sy, sw, sh}, [](Color) { return true; });
  return true;
}

bool Dc::TransparentImage(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh, Color key) {
  if (!state_ || !src || !src->state_ || w < 0 || h < 0 || sw < 0 || sh < 0) return false;
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return true;
  Canvas target = state_->MakeCanvas();
  const SourceView source(*src->state_, *state_, RectOf(sx, sy, sw, sh));
  StretchCopy(target, source.View(), {x, y, w, h, sx, sy, sw, sh}, [key](Color c) { return c != key; });
  return true;
}

}  // namespace gdi
