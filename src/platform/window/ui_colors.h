// The colours of the system's own parts: command bar, buttons, boxes, the system strip.
#pragma once

#include "platform/gdi/color.h"

namespace window {

// The system strip is filled with this grey, and push-button captions use it as their text
// background, so a change here shows in both.
inline constexpr gdi::Color BUTTON_FACE = gdi::Rgb(192, 192, 192);
inline constexpr gdi::Color BUTTON_HIGHLIGHT = gdi::Rgb(255, 255, 255);
inline constexpr gdi::Color BUTTON_SHADOW = gdi::Rgb(128, 128, 128);
inline constexpr gdi::Color WINDOW_FRAME = gdi::Rgb(0, 0, 0);
inline constexpr gdi::Color WINDOW_BACKGROUND = gdi::Rgb(255, 255, 255);
inline constexpr gdi::Color WINDOW_TEXT = gdi::Rgb(0, 0, 0);
// Selected text is white on this dark blue; change the pair together, or the text may become
// unreadable.
inline constexpr gdi::Color SELECTION_BACKGROUND = gdi::Rgb(0, 0, 128);
inline constexpr gdi::Color SELECTION_TEXT = gdi::Rgb(255, 255, 255);
inline constexpr gdi::Color CAPTION_BACKGROUND = gdi::Rgb(0, 0, 128);
inline constexpr gdi::Color CAPTION_TEXT = gdi::Rgb(255, 255, 255);
inline constexpr gdi::Color TOOLTIP_BACKGROUND = gdi::Rgb(255, 255, 225);

}  // namespace window
