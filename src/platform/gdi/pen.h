// A pen: the style, width and colour that lines and shape outlines are drawn with.
#pragma once

#include "platform/gdi/color.h"
#include "platform/gdi/object_anchor.h"

namespace gdi {

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;

inline constexpr int MIN_PEN_WIDTH = 1;
inline constexpr int MAX_PEN_WIDTH = 32;

// What a device context copies out of a pen when it is selected.
struct PenStyle {
  int style = PS_SOLID;
  int width = 1;
  Color color{};
};

class Pen {
 public:
  Pen() = default;
  Pen(Pen&& other) noexcept;
  Pen& operator=(Pen&& other) noexcept;
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
  ~Pen() = default;

  // Fails, leaving the pen invalid, for an unknown style or a width outside 1..32. A dashed or
  // dotted pen wider than one pixel draws solid.
  bool CreatePen(int style, int width, Color color);
  void DeleteObject();

  bool IsValid() const { return valid_; }
  const PenStyle& GetStyle() const { return style_; }

  // Used by Dc::SelectObject.
  ObjectAnchor<Pen>& Anchor() { return anchor_; }

 private:
  bool valid_ = false;
  PenStyle style_{};
  ObjectAnchor<Pen> anchor_;
};

}  // namespace gdi
