/*
 * Keeps a solid colour and a validity flag: a move leaves the source invalid but its colour
 * unchanged, and DeleteObject likewise clears only the flag.
 */
#include "platform/gdi/brush.h"

#include <utility>

namespace gdi {

Brush::Brush(Brush&& other) noexcept : valid_(std::exchange(other.valid_, false)), color_(other.color_) {
  anchor_.MoveFrom(other.anchor_, this);
}

Brush& Brush::operator=(Brush&& other) noexcept {
  if (this != &other) {
    valid_ = std::exchange(other.valid_, false);
    color_ = other.color_;
    anchor_.MoveFrom(other.anchor_, this);
  }
  return *this;
}

bool Brush::CreateSolidBrush(Color color) {
  color_ = color;
  valid_ = true;
  return true;
}

void Brush::DeleteObject() { valid_ = false; }

}  // namespace gdi
