// A solid brush: the colour that rectangles and ellipses are filled with.
#pragma once

#include "platform/gdi/color.h"
#include "platform/gdi/object_anchor.h"

namespace gdi {

class Brush {
 public:
  Brush() = default;
  Brush(Brush&& other) noexcept;
  Brush& operator=(Brush&& other) noexcept;
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  ~Brush() = default;

  bool CreateSolidBrush(Color color);
  void DeleteObject();

  bool IsValid() const { return valid_; }
  Color GetColor() const { return color_; }

  // Used by Dc::SelectObject.
  ObjectAnchor<Brush>& Anchor() { return anchor_; }

 private:
  bool valid_ = false;
  Color color_{};
  ObjectAnchor<Brush> anchor_;
};

}  // namespace gdi
