// The common set of brushes and pens that most measurement screens own: made once when the screen
// is constructed and kept for its life, so a repaint only selects them. Brushes are solid; each
// pen is solid or dashed with its width in pixels. A member that could not be made is invalid and
// selecting it changes nothing.
#pragma once

#include "platform/gdi/brush.h"
#include "platform/gdi/pen.h"

namespace ui {

struct ViewPalette {
  ViewPalette();
  ViewPalette(const ViewPalette&) = delete;
  ViewPalette& operator=(const ViewPalette&) = delete;

  gdi::Brush darkGreenBrush;
  gdi::Brush blackBrush;
  gdi::Brush darkGreenBrushB;
  gdi::Brush darkGreenBrushC;
  gdi::Brush navyBrush;
  gdi::Brush skyBlueBrush;
  gdi::Brush yellowBrush;
  gdi::Brush amberBrush;
  gdi::Brush purpleBrush;
  gdi::Brush mauveBrush;
  gdi::Brush redBrush;
  gdi::Brush darkRedBrush;
  gdi::Brush whiteBrush;
  gdi::Brush blackBrushB;
  gdi::Brush greyBrush;

  gdi::Pen greenPen;
  gdi::Pen darkGreenPen;
  gdi::Pen greenDashPen;
  gdi::Pen darkRedPen;
  gdi::Pen darkRedDashPen;
  gdi::Pen darkRedPen5px;
  gdi::Pen darkRedPenB;
  gdi::Pen yellowPen;
  gdi::Pen yellowPen2px;
  gdi::Pen bluePen2px;
  gdi::Pen skyBluePen;
  gdi::Pen bluePen5px;
  gdi::Pen blueDashPen;
  gdi::Pen blackPen;
  gdi::Pen whitePen5px;
  gdi::Pen yellowPen5px;
  gdi::Pen orangePen5px;
  gdi::Pen mauvePen5px;
  gdi::Pen whitePen;
};

}  // namespace ui
