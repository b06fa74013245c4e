/*
 * Loads the two faces by caption and paints whichever fits the pressed state kept by
 * ButtonControl. AutoLoad reads the window text, so the caption must be set before it is called;
 * until it has succeeded, OnPaint falls back to the shared push button face with the caption
 * centred.
 */
#include "platform/window/bitmap_button.h"

#include "platform/res/resources.h"
#include "platform/window/button_face.h"
#include "platform/window/ui_colors.h"

namespace window {

bool BitmapButton::AutoLoad() {
  const std::string caption = GetWindowText();
  gdi::Bitmap up;
  // Each face loads into a local first, so a missing up face leaves the button's present faces and
  // size as they were.
  if (caption.empty() || !up.LoadDib(res::FindBitmap(caption + "U"))) return false;
  gdi::Bitmap down;
  down.LoadDib(res::FindBitmap(caption + "D"));
  up_ = std::move(up);
  down_ = std::move(down);
  const gdi::Rect rect = GetWindowRect();
  MoveWindow({rect.left, rect.top, rect.left + up_.Width(), rect.top + up_.Height()});
  Invalidate(false);
  return true;
}

void BitmapButton::OnPaint(gdi::Dc& dc) {
  if (!up_.IsValid()) {
    DrawPushButtonFace(dc, GetClientRect(), IsPressed());
    gdi::Font* oldFont = dc.SelectObject(&FormFont());
    dc.SetTextColor(WINDOW_TEXT);
    dc.SetBkColor(BUTTON_FACE);
    const int top = (GetClientRect().Height() - FormFont().Height()) / 2;
    dc.DrawText(GetWindowText(), {1, top, GetClientRect().right - 1, GetClientRect().bottom - 1},
                gdi::DT_CENTER | gdi::DT_SINGLELINE);
    dc.SelectObject(oldFont);
    return;
  }
  gdi::Bitmap& face = IsPressed() && down_.IsValid() ? down_ : up_;
  gdi::Dc faceDc;
  faceDc.CreateCompatibleDC(&dc);
  gdi::Bitmap* old = faceDc.SelectObject(&face);
  dc.BitBlt(0, 0, face.Width(), face.Height(), &faceDc, 0, 0);
  faceDc.SelectObject(old);
}

}  // namespace window
