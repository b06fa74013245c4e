// Breaking text into lines that fit a width, for multi-line button captions and message boxes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/font.h"

namespace window {

// Splits at '\n', then wraps each paragraph at spaces so every line is at most maxWidth pixels in
// font; a word wider than that stands alone on its line (and is clipped when drawn). Runs of
// spaces where a line breaks are dropped.
std::vector<std::string> WrapText(std::string_view text, const gdi::Font& font, int maxWidth);

// The lines joined with '\n', ready for DrawText.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace window
