// The 24-pixel strip at the bottom of the display, where the handheld's shell shows its task bar.
// The analyzer never draws there; it is plain so that screenshots stay the same from run to run.
#pragma once

#include "platform/gdi/dc.h"

namespace window {

// Draws the strip into a context whose (0, 0) is the strip's top-left.
void DrawSystemStrip(gdi::Dc& dc);

}  // namespace window
