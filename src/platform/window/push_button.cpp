/*
 * Paints a push button: the face first, then the caption centred over it. A wrapping caption is
 * broken to the width between the side margins first, because the number of lines sets the height
 * it is centred by.
 */
#include "platform/window/push_button.h"

#include "platform/window/button_face.h"
#include "platform/window/text_wrap.h"
#include "platform/window/ui_colors.h"

namespace window {

namespace {
constexpr int CAPTION_MARGIN = 3;
}  // namespace

void PushButton::OnPaint(gdi::Dc& dc) {
  const gdi::Rect face = GetClientRect();
  DrawPushButtonFace(dc, face, IsPressed());
  gdi::Font& font = FormFont();
  const int textWidth = face.Width() - 2 * CAPTION_MARGIN;
  const std::vector<std::string> lines =
      multiLine_ ? WrapText(GetWindowText(), font, textWidth) : std::vector<std::string>{GetWindowText()};
  const int textHeight = font.Height() * static_cast<int>(lines.size());
  const int shift = IsPressed() ? 1 : 0;
  // On a 40-pixel face, two 13-pixel lines start at (40 - 26) / 2 = 7, or 8 while pressed; a
  // caption taller than the face starts at its top.
  const int top = std::max(0, (face.Height() - textHeight) / 2) + shift;
  gdi::Font* oldFont = dc.SelectObject(&font);
  dc.SetTextColor(WINDOW_TEXT);
  dc.SetBkColor(BUTTON_FACE);
  const gdi::Rect textRect{CAPTION_MARGIN + shift, top, face.right - CAPTION_MARGIN + shift,
                           face.bottom - 1};
  dc.DrawText(JoinLines(lines), textRect, multiLine_ ? gdi::DT_CENTER : gdi::DT_CENTER | gdi::DT_SINGLELINE);
  dc.SelectObject(oldFont);
}

}  // namespace window
