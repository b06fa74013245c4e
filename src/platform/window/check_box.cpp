/*
 * Keeps one checked flag, which a tap flips through OnClicked and code sets through SetCheck, and
 * draws the box, tick and caption from it. Click in ButtonControl calls OnClicked before it sends
 * BN_CLICKED, so a parent that calls GetCheck in its handler reads the new state.
 */
#include "platform/window/check_box.h"

#include "platform/gdi/brush.h"
#include "platform/gdi/pen.h"
#include "platform/window/ui_colors.h"

namespace window {

namespace {
constexpr int CAPTION_GAP = 4;
// The tick inside the box, as three points of a polyline.
constexpr gdi::Point TICK[] = {{3, 6}, {5, 9}, {10, 3}};
}  // namespace

ControlInfo CheckBox::Describe() const {
  ControlInfo info = Control::Describe();
  info.checked = checked_;
  return info;
}

void CheckBox::SetCheck(int state) {
  // A state other than BST_CHECKED counts as unchecked. Setting the state it already has causes no
  // repaint, and the parent is not told of a change made here.
  const bool checked = state == BST_CHECKED;
  if (checked == checked_) return;
  checked_ = checked;
  Invalidate(false);
}

void CheckBox::OnClicked() {
  checked_ = !checked_;
  Invalidate(false);
}

void CheckBox::OnPaint(gdi::Dc& dc) {
  const gdi::Rect client = GetClientRect();
  dc.FillSolidRect(client, BackgroundColor());
  // Centres the box vertically: a client 21 pixels high gives (21 - 13) / 2 = 4, so the box spans
  // y 4 to 17.
  const int boxTop = (client.Height() - BOX_SIDE) / 2;
  const gdi::Rect box{0, boxTop, BOX_SIDE, boxTop + BOX_SIDE};
  gdi::Brush frame;
  frame.CreateSolidBrush(WINDOW_FRAME);
  dc.FillSolidRect(box, IsPressed() ? BUTTON_FACE : WINDOW_BACKGROUND);
  dc.FrameRect(box, &frame);
  if (checked_) {
    gdi::Pen tick;
    tick.CreatePen(gdi::PS_SOLID, 2, WINDOW_TEXT);
    gdi::Pen* old = dc.SelectObject(&tick);
    dc.MoveTo(box.left + TICK[0].x, box.top + TICK[0].y);
    dc.LineTo(box.left + TICK[1].x, box.top + TICK[1].y);
    dc.LineTo(box.left + TICK[2].x, box.top + TICK[2].y);
    dc.SelectObject(old);
  }
  gdi::Font& font = FormFont();
  gdi::Font* oldFont = dc.SelectObject(&font);
  dc.SetTextColor(WINDOW_TEXT);
  dc.SetBkColor(BackgroundColor());
  const int textTop = (client.Height() - font.Height()) / 2;
  dc.DrawText(GetWindowText(), {BOX_SIDE + CAPTION_GAP, textTop, client.right, client.bottom},
              gdi::DT_LEFT | gdi::DT_SINGLELINE);
  dc.SelectObject(oldFont);
}

}  // namespace window
