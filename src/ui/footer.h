// The two rules every screen with a footer follows: what the status line shows, and what a tap on
// its INC box does. Both read the screen's collaborators: the kit that draws, the GPS state, the
// clock and the receiver's marker number.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/geometry.h"
#include "ui/screen_collaborators.h"
#include "ui/screen_kit.h"
#include "ui/soft_key_layout.h"

namespace ui {

// Whether a GPS receiver has reported: from then on the GPS line replaces the clock line.
bool GpsPresent(const ScreenCollaborators& collaborators);

// The clock status line: the local time and the marker number, through the kit. Nothing without
// a screen kit.
void DrawStatusLine(gdi::Dc& dc, const ScreenCollaborators& collaborators);

// After the body: the GPS line while a GPS receiver is present, else the clock status line; then
// the soft keys of the layout. Nothing without a screen kit.
void DrawFooter(gdi::Dc& dc, SoftKeyLayout layout, const ScreenCollaborators& collaborators);

// The INC box takes taps strictly inside its frame: 205 < x < 238 and 242 < y < 254.
bool IsInIncBox(gdi::Point point);

enum class IncTap {
  Outside,      // not in the INC box: the screen's other tap areas get the tap
  Incremented,  // the marker number went up by one; the screen repaints to show it
  Ignored,      // in the box, but a GPS receiver is present: nothing happens
};

// Applies the INC tap rule to the receiver's marker number.
IncTap HandleIncTap(gdi::Point point, const ScreenCollaborators& collaborators);

}  // namespace ui
