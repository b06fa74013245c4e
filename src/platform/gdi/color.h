// 24-bit colours as the screens name them: red, green, blue.
#pragma once

#include <cstdint>

namespace gdi {

struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend constexpr bool operator==(Color, Color) = default;
};

constexpr Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color{r, g, b}; }

}  // namespace gdi
