// A screenshot of an SDL window taken from the X server itself, so a test sees what the server
// holds for the window rather than what SDL kept in memory.
#pragma once

#include "platform/gdi/bitmap.h"

struct SDL_Window;

namespace frontend_test {

// The window's pixels as the X server has them; invalid when the window is not an X11 window or
// the server gives no image. Call on the thread that owns the window.
gdi::Bitmap CaptureX11Window(SDL_Window* window);

}  // namespace frontend_test
