/*
 * Holds a checked pen description and a flag telling whether it is valid; moving a pen carries its
 * anchor along and leaves the source invalid.
 */
#include "platform/gdi/pen.h"

#include <utility>

namespace gdi {

Pen::Pen(Pen&& other) noexcept : valid_(std::exchange(other.valid_, false)), style_(other.style_) {
  anchor_.MoveFrom(other.anchor_, this);
}

Pen& Pen::operator=(Pen&& other) noexcept {
  if (this != &other) {
    valid_ = std::exchange(other.valid_, false);
    style_ = other.style_;
    anchor_.MoveFrom(other.anchor_, this);
  }
  return *this;
}

bool Pen::CreatePen(int style, int width, Color color) {
  // Cleared before the checks, so a refused call invalidates a pen that was valid, though style_
  // keeps its old values.
  valid_ = false;
  const bool knownStyle = style == PS_SOLID || style == PS_DASH || style == PS_DOT;
  if (!knownStyle || width < MIN_PEN_WIDTH || width > MAX_PEN_WIDTH) return false;
  // Patterns exist only for one-pixel pens; wider styled pens draw solid.
  style_ = PenStyle{width == 1 ? style : PS_SOLID, width, color};
  valid_ = true;
  return true;
}

void Pen::DeleteObject() { valid_ = false; }

}  // namespace gdi
