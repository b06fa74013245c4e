/*
 * Paints a box from a finished layout: background and border, caption bar, icon, text, then
 * buttons. It computes only small offsets inside the layout's rectangles and creates its fonts
 * with the same helpers as the layout, so the text measures the same in both. Pens, brushes and
 * fonts are locals selected into the caller's Dc, and each function puts the earlier ones back
 * before its own go out of scope. Text and background colours are not put back.
 */
#include "platform/window/message_box_painter.h"

#include "platform/gdi/brush.h"
#include "platform/gdi/font.h"
#include "platform/gdi/pen.h"
#include "platform/window/button_face.h"
#include "platform/window/message_box_style.h"
#include "platform/window/text_wrap.h"
#include "platform/window/ui_colors.h"

namespace window {

namespace {

constexpr gdi::Color STOP_RED = gdi::Rgb(255, 0, 0);
constexpr gdi::Color STOP_RIM = gdi::Rgb(128, 0, 0);
constexpr gdi::Color QUESTION_BLUE = gdi::Rgb(0, 0, 255);
// In a 24-pixel icon the cross runs from 7 to 17 in both directions, which keeps it inside the
// disc.
constexpr int STOP_CROSS_INSET = 7;
constexpr int STOP_CROSS_WIDTH = 3;

// A red disc with a white cross.
void DrawStopIcon(gdi::Dc& dc, const gdi::Rect& r) {
  gdi::Pen rim;
  rim.CreatePen(gdi::PS_SOLID, 1, STOP_RIM);
  gdi::Brush fill;
  fill.CreateSolidBrush(STOP_RED);
  gdi::Pen* oldPen = dc.SelectObject(&rim);
  gdi::Brush* oldBrush = dc.SelectObject(&fill);
  dc.Ellipse(r);
  gdi::Pen cross;
  cross.CreatePen(gdi::PS_SOLID, STOP_CROSS_WIDTH, WINDOW_BACKGROUND);
  // The pen returned here is the local rim, so it is not kept; oldPen still holds the caller's pen
  // for the end.
  dc.SelectObject(&cross);
  dc.MoveTo(r.left + STOP_CROSS_INSET, r.top + STOP_CROSS_INSET);
  dc.LineTo(r.right - STOP_CROSS_INSET, r.bottom - STOP_CROSS_INSET);
  dc.MoveTo(r.right - STOP_CROSS_INSET, r.top + STOP_CROSS_INSET);
  dc.LineTo(r.left + STOP_CROSS_INSET, r.bottom - STOP_CROSS_INSET);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

// A white disc with a blue rim and a blue question mark.
void DrawQuestionIcon(gdi::Dc& dc, const gdi::Rect& r) {
  gdi::Pen rim;
  rim.CreatePen(gdi::PS_SOLID, 1, QUESTION_BLUE);
  gdi::Brush fill;
  fill.CreateSolidBrush(WINDOW_BACKGROUND);
  gdi::Pen* oldPen = dc.SelectObject(&rim);
  gdi::Brush* oldBrush = dc.SelectObject(&fill);
  dc.Ellipse(r);
  gdi::LogFont logFont;
  logFont.height = 12;
  logFont.weight = gdi::FW_BOLD;
  logFont.faceName = "System";
  gdi::Font mark;
  mark.CreateFontIndirect(logFont);
  gdi::Font* oldFont = dc.SelectObject(&mark);
  dc.SetTextColor(QUESTION_BLUE);
  dc.SetBkColor(WINDOW_BACKGROUND);
  // The rectangle is made exactly as large as the mark and centred by hand, so left alignment is
  // enough: a mark 12 high in a 24-pixel icon starts 6 below its top.
  const int markTop = r.top + (r.Height() - mark.Height()) / 2;
  const int markWidth = mark.GetTextExtent("?").cx;
  const int markLeft = r.left + (r.Width() - markWidth) / 2;
  dc.DrawText("?", {markLeft, markTop, markLeft + markWidth, markTop + mark.Height()}, gdi::DT_LEFT);
  dc.SelectObject(oldFont);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

}  // namespace

void DrawMessageBox(gdi::Dc& dc, const MessageBoxLayout& layout, std::string_view caption,
                    int pressedButton) {
  gdi::Brush frame;
  frame.CreateSolidBrush(WINDOW_FRAME);
  dc.FillSolidRect(layout.frame, BUTTON_FACE);
  // Drawn after the fill, which covers the whole frame rectangle and would paint over the border.
  dc.FrameRect(layout.frame, &frame);
  dc.FillSolidRect(layout.caption, CAPTION_BACKGROUND);

  gdi::Font captionFont;
  CreateBoxCaptionFont(captionFont);
  gdi::Font* oldFont = dc.SelectObject(&captionFont);
  dc.SetTextColor(CAPTION_TEXT);
  dc.SetBkColor(CAPTION_BACKGROUND);
  const gdi::Rect captionText{layout.caption.left + BOX_CAPTION_PADDING,
                              layout.caption.top + BOX_CAPTION_PADDING, layout.caption.right,
                              layout.caption.bottom};
  dc.DrawText(caption, captionText, gdi::DT_LEFT | gdi::DT_SINGLELINE);

  if (layout.iconKind == BoxIcon::Stop) DrawStopIcon(dc, layout.icon);
  if (layout.iconKind == BoxIcon::Question) DrawQuestionIcon(dc, layout.icon);

  gdi::Font textFont;
  CreateBoxTextFont(textFont);
  // oldFont keeps the caller's font from the first selection, so this result, the local caption
  // font, is dropped. The text font stays selected for the button labels too.
  dc.SelectObject(&textFont);
  // Both colours are set again here because the caption, and the question icon if there is one,
  // left their own in the Dc.
  dc.SetTextColor(WINDOW_TEXT);
  dc.SetBkColor(BUTTON_FACE);
  // The lines were already wrapped to this width by the layout, so they are drawn with their
  // breaks and no word wrapping.
  dc.DrawText(JoinLines(layout.lines), layout.text, gdi::DT_LEFT);

  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    const BoxButton& button = layout.buttons[i];
    // With pressedButton at -1 no index matches, and every button is drawn up.
    const bool pressed = static_cast<int>(i) == pressedButton;
    DrawPushButtonFace(dc, button.rect, pressed);
    dc.SetBkColor(BUTTON_FACE);
    // DT_CENTER centres only sideways, so the top is worked out here. In a 20-pixel button a font
    // 10 high starts 5 down, or 6 while pressed, so the label moves with the button.
    const int labelTop = button.rect.top + (button.rect.Height() - textFont.Height()) / 2 + (pressed ? 1 : 0);
    dc.DrawText(button.label, {button.rect.left + 2, labelTop, button.rect.right - 2, button.rect.bottom - 2},
                gdi::DT_CENTER);
  }
  dc.SelectObject(oldFont);
}

}  // namespace window
