// The colours of the art: the screens' own colours (so a background's scale is exactly the colour
// the screen reads from it), and the one extra shade only the pictures use.
#pragma once

#include "platform/gdi/color.h"
#include "ui/colors.h"

namespace artgen {

using ui::AMBER;
using ui::BLACK;
using ui::BLUE;
using ui::BRIGHT_BLUE;
using ui::BRIGHT_GREEN;
using ui::DARK_GREEN;
using ui::DARK_RED;
using ui::GREEN;
using ui::GREY;
using ui::MAUVE;
using ui::NAVY;
using ui::ORANGE;
using ui::PURPLE;
using ui::RED;
using ui::SKY_BLUE;
using ui::TRANSPARENT_KEY;
using ui::WHITE;
using ui::YELLOW;

inline constexpr gdi::Color LIGHT_GREY = gdi::Rgb(192, 192, 192);

}  // namespace artgen
