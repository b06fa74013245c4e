// Digits three pixels wide and five high, for scales whose labels stand closer together than any
// face's digits allow.
#pragma once

#include <string_view>

#include "artgen/picture.h"

namespace artgen {

inline constexpr int TINY_DIGIT_HEIGHT = 5;

// Width of the text: four pixels a character, less the last one's gap.
int TinyWidth(std::string_view digits);
// Draws digits and '-' with the top-left at (x, y).
void TinyText(Picture& picture, std::string_view digits, int x, int y, gdi::Color color);
void TinyTextCentred(Picture& picture, std::string_view digits, int centreX, int y, gdi::Color color);

}  // namespace artgen
