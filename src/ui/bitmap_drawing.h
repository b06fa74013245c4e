// Drawing a bitmap resource stretched into a rectangle: the one road by which the screens, the
// start-up picture and the main frame put pictures on screen.
//
// The resource is decoded again on every call and nothing is cached, so a picture always shows
// what the program carries; a number that is not a bitmap resource draws nothing.
#pragma once

#include <optional>

#include "platform/gdi/color.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/geometry.h"

namespace ui {

// The whole bitmap stretched into rect of dest (nearest neighbour); with a key colour, source
// pixels of that colour are left out. The temporary source context is made compatible with
// reference (dest when it is nullptr). False when nothing could be drawn.
bool DrawResourceBitmap(gdi::Dc& dest, const gdi::Dc* reference, int bitmapId, const gdi::Rect& rect,
                        std::optional<gdi::Color> key = std::nullopt);

}  // namespace ui
