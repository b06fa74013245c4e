/*
 * Turns a message's text, caption and type into the rectangles of a box in display coordinates,
 * without drawing anything. The type is split into a button set and an icon, the text is wrapped
 * to the width they leave, and the box then takes the size its contents need, within fixed limits.
 * Text is placed from the top and buttons from the bottom edge, so a box that has to be shortened
 * loses text and not buttons.
 */
#include "platform/window/message_box_layout.h"

#include <algorithm>

#include "platform/gdi/font.h"
#include "platform/window/message_box.h"
#include "platform/window/message_box_style.h"
#include "platform/window/screen_geometry.h"
#include "platform/window/text_wrap.h"

namespace window {

namespace {

// The low four bits are compared as one value, and the icon bits likewise: 0x24 gives Yes/No
// (0x04) with the question icon (0x20).
constexpr unsigned MB_TYPE_MASK = 0x0000000F;
constexpr unsigned MB_ICON_MASK = 0x000000F0;

// The widest box leaves a margin on both sides of the display.
constexpr int MAX_BOX_WIDTH = DISPLAY_WIDTH - 2 * 8;
constexpr int MIN_BOX_WIDTH = 120;
constexpr int MARGIN = 8;
constexpr int ICON_SIDE = 24;
constexpr int ICON_GAP = 8;
constexpr int BUTTON_WIDTH = 50;
constexpr int BUTTON_HEIGHT = 20;
constexpr int BUTTON_GAP = 8;

// Falls back to a lone OK for a button set it does not know, so the list is never empty. The
// rectangles stay empty until LayOutMessageBox places them.
std::vector<BoxButton> ButtonsOf(unsigned type) {
  if ((type & MB_TYPE_MASK) == MB_YESNO) {
    return {{"Yes", "YES", IDYES, {}}, {"No", "NO", IDNO, {}}};
  }
  return {{"OK", "OK", IDOK, {}}};
}

BoxIcon IconOf(unsigned type) {
  switch (type & MB_ICON_MASK) {
    case MB_ICONSTOP:
      return BoxIcon::Stop;
    case MB_ICONQUESTION:
      return BoxIcon::Question;
    default:
      return BoxIcon::None;
  }
}

}  // namespace

MessageBoxLayout LayOutMessageBox(std::string_view text, std::string_view caption, unsigned type) {
  MessageBoxLayout layout;
  layout.iconKind = IconOf(type);
  layout.buttons = ButtonsOf(type);

  gdi::Font textFont;
  CreateBoxTextFont(textFont);
  gdi::Font captionFont;
  CreateBoxCaptionFont(captionFont);

  const int iconSpace = layout.iconKind == BoxIcon::None ? 0 : ICON_SIDE + ICON_GAP;
  const int maxTextWidth = MAX_BOX_WIDTH - 2 * MARGIN - iconSpace;
  layout.lines = WrapText(text, textFont, maxTextWidth);
  int textWidth = 0;
  for (const std::string& line : layout.lines) {
    textWidth = std::max(textWidth, textFont.GetTextExtent(line).cx);
  }
  const int lineHeight = std::max(textFont.Height(), 1);
  const int textHeight = lineHeight * static_cast<int>(layout.lines.size());
  const int buttonCount = static_cast<int>(layout.buttons.size());
  const int buttonsWidth = buttonCount * BUTTON_WIDTH + (buttonCount - 1) * BUTTON_GAP;
  const int captionWidth = captionFont.GetTextExtent(caption).cx + 2 * BOX_CAPTION_PADDING;

  // A lone OK needs 50 + 16 = 66 pixels and is widened to 120; Yes and No need 108 + 16 = 124. The
  // caption is not wrapped, so the upper limit can leave it less room than it measures.
  const int width = std::clamp(std::max({textWidth + iconSpace, buttonsWidth, captionWidth}) + 2 * MARGIN,
                               MIN_BOX_WIDTH, MAX_BOX_WIDTH);
  const int captionHeight = captionFont.Height() + 2 * BOX_CAPTION_PADDING;
  const int bodyHeight = std::max(textHeight, iconSpace == 0 ? 0 : ICON_SIDE);
  const int wantedHeight = BOX_BORDER + captionHeight + MARGIN + bodyHeight + MARGIN + BUTTON_HEIGHT +
                           MARGIN + BOX_BORDER;
  // A text too long for the display is cut; the buttons always stay on it.
  const int height = std::min(wantedHeight, DISPLAY_HEIGHT);

  const int left = (DISPLAY_WIDTH - width) / 2;
  const int centreY = (CLIENT_AREA_RECT.top + CLIENT_AREA_RECT.bottom) / 2;
  // height is at most DISPLAY_HEIGHT here, which keeps the upper bound from falling below 0, as
  // std::clamp requires.
  const int top = std::clamp(centreY - height / 2, 0, DISPLAY_HEIGHT - height);
  layout.frame = {left, top, left + width, top + height};
  layout.caption = {left + BOX_BORDER, top + BOX_BORDER, left + width - BOX_BORDER,
                    top + BOX_BORDER + captionHeight};

  const int bodyTop = layout.caption.bottom + MARGIN;
  const int buttonTop = layout.frame.bottom - BOX_BORDER - MARGIN - BUTTON_HEIGHT;
  const int contentLeft = left + MARGIN;
  if (iconSpace != 0) layout.icon = {contentLeft, bodyTop, contentLeft + ICON_SIDE, bodyTop + ICON_SIDE};
  // At full height the text ends at least 8 pixels above the buttons; the limit matters only in a
  // shortened box, where the text stops 4 above them.
  layout.text = {contentLeft + iconSpace, bodyTop, layout.frame.right - MARGIN,
                 std::min(bodyTop + textHeight, buttonTop - MARGIN / 2)};

  int buttonLeft = left + (width - buttonsWidth) / 2;
  for (BoxButton& button : layout.buttons) {
    button.rect = {buttonLeft, buttonTop, buttonLeft + BUTTON_WIDTH, buttonTop + BUTTON_HEIGHT};
    buttonLeft += BUTTON_WIDTH + BUTTON_GAP;
  }
  return layout;
}

}  // namespace window
