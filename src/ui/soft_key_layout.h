// The labels of the soft-key bar: one layout number per screen picks the words over the four
// hardware buttons (Left, Up, Down, Right, in slot order).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/gdi/geometry.h"

namespace ui {

using SoftKeyLayout = int;

inline constexpr SoftKeyLayout SOFT_KEYS_MAIN = 0;
inline constexpr SoftKeyLayout SOFT_KEYS_UTILIZE = 1;
inline constexpr SoftKeyLayout SOFT_KEYS_STATIONS = 3;
inline constexpr SoftKeyLayout SOFT_KEYS_SPECTRUM = 4;
inline constexpr SoftKeyLayout SOFT_KEYS_MULTIPATH = 6;
inline constexpr SoftKeyLayout SOFT_KEYS_DELAY_SPREAD = 7;
inline constexpr SoftKeyLayout SOFT_KEYS_SPECTRUM_CH = 8;
inline constexpr SoftKeyLayout SOFT_KEYS_USAGE = 9;
inline constexpr SoftKeyLayout SOFT_KEYS_GEIGER = 10;

inline constexpr int SOFT_KEY_SLOTS = 4;

// Where each slot's label is drawn, Left to Right.
inline constexpr std::array<gdi::Rect, SOFT_KEY_SLOTS> SOFT_KEY_LABEL_RECTS{{
    {0, 257, 40, 267},
    {55, 257, 105, 267},
    {113, 257, 163, 267},
    {170, 257, 220, 267},
}};

using SoftKeyLabels = std::array<std::string_view, SOFT_KEY_SLOTS>;

// The four labels of a layout, drawn exactly as they are (a blank one is a run of spaces); nothing
// for a number no screen uses.
std::optional<SoftKeyLabels> LabelsOf(SoftKeyLayout layout);

}  // namespace ui
