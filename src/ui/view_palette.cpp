/*
 * Fills every brush and pen of a palette when it is constructed, each from a named colour and, for
 * pens, a line style and a width. The results of the create calls are not looked at. One that
 * fails leaves its own member unmade, and the calls after it still run.
 */
#include "ui/view_palette.h"

#include "ui/colors.h"

namespace ui {

ViewPalette::ViewPalette() {
  darkGreenBrush.CreateSolidBrush(DARK_GREEN);
  blackBrush.CreateSolidBrush(BLACK);
  // The B and C brushes are separate objects of the same colour, so each can be recoloured alone.
  darkGreenBrushB.CreateSolidBrush(DARK_GREEN);
  darkGreenBrushC.CreateSolidBrush(DARK_GREEN);
  navyBrush.CreateSolidBrush(NAVY);
  skyBlueBrush.CreateSolidBrush(SKY_BLUE);
  yellowBrush.CreateSolidBrush(YELLOW);
  amberBrush.CreateSolidBrush(AMBER);
  purpleBrush.CreateSolidBrush(PURPLE);
  mauveBrush.CreateSolidBrush(MAUVE);
  redBrush.CreateSolidBrush(RED);
  darkRedBrush.CreateSolidBrush(DARK_RED);
  whiteBrush.CreateSolidBrush(WHITE);
  blackBrushB.CreateSolidBrush(BLACK);
  greyBrush.CreateSolidBrush(GREY);

  greenPen.CreatePen(gdi::PS_SOLID, 1, GREEN);
  darkGreenPen.CreatePen(gdi::PS_SOLID, 1, DARK_GREEN);
  // Win32 GDI draws dashes only with pens at most one pixel wide, so the dashed pens here have
  // width 1.
  greenDashPen.CreatePen(gdi::PS_DASH, 1, GREEN);
  darkRedPen.CreatePen(gdi::PS_SOLID, 1, DARK_RED);
  darkRedDashPen.CreatePen(gdi::PS_DASH, 1, DARK_RED);
  darkRedPen5px.CreatePen(gdi::PS_SOLID, 5, DARK_RED);
  darkRedPenB.CreatePen(gdi::PS_SOLID, 1, DARK_RED);
  yellowPen.CreatePen(gdi::PS_SOLID, 1, YELLOW);
  yellowPen2px.CreatePen(gdi::PS_SOLID, 2, YELLOW);
  bluePen2px.CreatePen(gdi::PS_SOLID, 2, BLUE);
  skyBluePen.CreatePen(gdi::PS_SOLID, 1, SKY_BLUE);
  bluePen5px.CreatePen(gdi::PS_SOLID, 5, BLUE);
  blueDashPen.CreatePen(gdi::PS_DASH, 1, BLUE);
  blackPen.CreatePen(gdi::PS_SOLID, 1, BLACK);
  whitePen5px.CreatePen(gdi::PS_SOLID, 5, WHITE);
  yellowPen5px.CreatePen(gdi::PS_SOLID, 5, YELLOW);
  orangePen5px.CreatePen(gdi::PS_SOLID, 5, ORANGE);
  mauvePen5px.CreatePen(gdi::PS_SOLID, 5, MAUVE);
  whitePen.CreatePen(gdi::PS_SOLID, 1, WHITE);
}

}  // namespace ui
