/*
 * Lays out, paints and hit-tests the bar: menu titles at the left, buttons after them, the close
 * button at a fixed place on the right. Title and button positions are computed afresh at each
 * call, so painting and hit testing agree without stored rectangles. A press records its target,
 * and the release sends WM_COMMAND or WM_CLOSE to the parent if it lands on that same target. The
 * tooltip is drawn separately, over the finished display.
 */
#include "platform/window/command_bar.h"

#include <algorithm>

#include "platform/gdi/brush.h"
#include "platform/gdi/font.h"
#include "platform/gdi/pen.h"
#include "platform/res/resources.h"
#include "platform/window/button_face.h"
#include "platform/window/display.h"
#include "platform/window/frame_wnd.h"
#include "platform/window/messages.h"
#include "platform/window/screen_geometry.h"
#include "platform/window/ui_colors.h"

namespace window {

namespace {

constexpr int MENU_LEFT = 2;
constexpr int MENU_PADDING = 5;
constexpr int MENU_TOP = 3;
constexpr int MENU_BOTTOM = 23;
constexpr int BUTTONS_GAP = 4;
// A button's cell: the image centred in it, a frame when pressed.
constexpr int BUTTON_CELL_WIDTH = 24;
constexpr int BUTTON_TOP = 2;
constexpr int BUTTON_BOTTOM = 24;
// On the 240-pixel display this is a 20-pixel square from x 218 to 238.
constexpr gdi::Rect CLOSE_BUTTON{DISPLAY_WIDTH - 22, 3, DISPLAY_WIDTH - 2, 23};
constexpr int CLOSE_CROSS_INSET = 6;
constexpr int TOOLTIP_PADDING = 3;
constexpr int TOOLTIP_GAP = 2;

bool CreateMenuFont(gdi::Font& font) { return font.CreatePointFont(80, "System"); }

void DrawCross(gdi::Dc& dc, const gdi::Rect& r, int inset) {
  gdi::Pen pen;
  pen.CreatePen(gdi::PS_SOLID, 2, WINDOW_TEXT);
  gdi::Pen* old = dc.SelectObject(&pen);
  dc.MoveTo(r.left + inset, r.top + inset);
  dc.LineTo(r.right - inset, r.bottom - inset);
  dc.MoveTo(r.right - inset, r.top + inset);
  dc.LineTo(r.left + inset, r.bottom - inset);
  dc.SelectObject(old);
}

}  // namespace

bool CommandBar::Create(FrameWnd& frame, int id) {
  return CreateWnd(&frame, id, COMMAND_BAR_RECT, true);
}

void CommandBar::InsertMenuBar(std::vector<std::string> titles) {
  menuTitles_ = std::move(titles);
  Invalidate(true);
}

void CommandBar::AddAdornments() {
  hasClose_ = true;
  Invalidate(true);
}

bool CommandBar::LoadToolBar(int resourceId) {
  const res::ToolBarResource* toolBar = res::FindToolBar(resourceId);
  if (toolBar == nullptr) return false;
  gdi::Bitmap strip;
  if (!strip.LoadDib(res::FindBitmap(toolBar->bitmapId))) return false;
  std::vector<unsigned> commands(toolBar->commandIds.begin(), toolBar->commandIds.end());
  return SetButtons(strip, toolBar->buttonWidth, toolBar->buttonHeight, std::move(commands));
}

bool CommandBar::SetButtons(const gdi::Bitmap& strip, int buttonWidth, int buttonHeight,
                            std::vector<unsigned> commands) {
  // An image must fit its 24 by 22 pixel cell and all slices must fit the strip: six 16-pixel
  // buttons need a strip at least 96 pixels wide. The product is taken in long long so that a
  // large count does not overflow int. A refusal leaves the present buttons in place.
  if (!strip.IsValid() || buttonWidth <= 0 || buttonHeight <= 0 ||
      buttonWidth > BUTTON_CELL_WIDTH || buttonHeight > BUTTON_BOTTOM - BUTTON_TOP ||
      static_cast<long long>(buttonWidth) * static_cast<long long>(commands.size()) > strip.Width() ||
      buttonHeight > strip.Height()) {
    return false;
  }
  std::vector<Button> buttons;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const int left = static_cast<int>(i) * buttonWidth;
    Button button;
    button.command = commands[i];
    button.image = CopyBitmapRect(strip, {left, 0, left + buttonWidth, buttonHeight});
    // Tooltips belong to positions, not commands, so new buttons inherit the text of the old
    // button at the same index.
    if (i < buttons_.size()) button.toolTip = buttons_[i].toolTip;
    buttons.push_back(std::move(button));
  }
  buttons_ = std::move(buttons);
  // The pressed index referred to the old list and could lie beyond the end of the new one.
  pressed_.reset();
  Invalidate(true);
  return true;
}

// The tips go to the buttons present now, so call this after LoadToolBar or SetButtons; tips
// beyond the last button are dropped.
void CommandBar::AddToolTips(std::vector<std::string> tips) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i].toolTip = i < tips.size() ? tips[i] : std::string();
  }
}

unsigned CommandBar::ButtonCommand(int index) const {
  if (index < 0 || index >= ButtonCount()) return 0;
  return buttons_[static_cast<std::size_t>(index)].command;
}

std::string CommandBar::ToolTip(int index) const {
  if (index < 0 || index >= ButtonCount()) return {};
  return buttons_[static_cast<std::size_t>(index)].toolTip;
}

// Measures the titles from the left up to the one asked for: with texts 30 and 20 pixels wide, the
// second title spans x 42 to 72. An index out of range gives an empty rectangle.
gdi::Rect CommandBar::MenuTitleRect(int index) const {
  gdi::Font font;
  CreateMenuFont(font);
  int left = MENU_LEFT;
  for (int i = 0; i < static_cast<int>(menuTitles_.size()); ++i) {
    const int width = font.GetTextExtent(menuTitles_[static_cast<std::size_t>(i)]).cx + 2 * MENU_PADDING;
    if (i == index) return {left, MENU_TOP, left + width, MENU_BOTTOM};
    left += width;
  }
  return {};
}

int CommandBar::ButtonsLeft() const {
  if (menuTitles_.empty()) return MENU_LEFT;
  return MenuTitleRect(static_cast<int>(menuTitles_.size()) - 1).right + BUTTONS_GAP;
}

gdi::Rect CommandBar::ButtonRect(int index) const {
  if (index < 0 || index >= ButtonCount()) return {};
  // If the last title ends at x 72, the buttons start at 76 and button 1 covers x 100 to 124.
  const int left = ButtonsLeft() + index * BUTTON_CELL_WIDTH;
  return {left, BUTTON_TOP, left + BUTTON_CELL_WIDTH, BUTTON_BOTTOM};
}

gdi::Rect CommandBar::CloseButtonRect() const { return hasClose_ ? CLOSE_BUTTON : gdi::Rect{}; }

std::optional<int> CommandBar::ButtonAt(gdi::Point client) const {
  for (int i = 0; i < ButtonCount(); ++i) {
    if (ButtonRect(i).Contains(client)) return i;
  }
  return std::nullopt;
}

void CommandBar::OnPaint(gdi::Dc& dc) {
  dc.FillSolidRect(GetClientRect(), BUTTON_FACE);
  // The bar's lower edge, so the screen below reads as a separate area.
  dc.FillSolidRect({0, COMMAND_BAR_HEIGHT - 1, DISPLAY_WIDTH, COMMAND_BAR_HEIGHT}, BUTTON_SHADOW);

  gdi::Font font;
  CreateMenuFont(font);
  gdi::Font* oldFont = dc.SelectObject(&font);
  dc.SetTextColor(WINDOW_TEXT);
  dc.SetBkColor(BUTTON_FACE);
  for (int i = 0; i < static_cast<int>(menuTitles_.size()); ++i) {
    const gdi::Rect r = MenuTitleRect(i);
    const int textTop = r.top + (r.Height() - font.Height()) / 2;
    dc.DrawText(menuTitles_[static_cast<std::size_t>(i)], {r.left + MENU_PADDING, textTop, r.right, r.bottom},
                gdi::DT_LEFT | gdi::DT_SINGLELINE);
  }
  dc.SelectObject(oldFont);

  gdi::Dc imageDc;
  imageDc.CreateCompatibleDC(&dc);
  for (int i = 0; i < ButtonCount(); ++i) {
    Button& button = buttons_[static_cast<std::size_t>(i)];
    const gdi::Rect cell = ButtonRect(i);
    // An empty pressed_ equals no index, so without a press no button is drawn sunken.
    const bool pressed = pressed_ == i;
    if (pressed) DrawSunkenEdge(dc, cell);
    const int shift = pressed ? 1 : 0;
    const int x = cell.left + (cell.Width() - button.image.Width()) / 2 + shift;
    const int y = cell.top + (cell.Height() - button.image.Height()) / 2 + shift;
    gdi::Bitmap* old = imageDc.SelectObject(&button.image);
    dc.BitBlt(x, y, button.image.Width(), button.image.Height(), &imageDc, 0, 0);
    imageDc.SelectObject(old);
  }

  if (hasClose_) {
    if (closePressed_) {
      DrawSunkenEdge(dc, CLOSE_BUTTON);
    } else {
      DrawRaisedEdge(dc, CLOSE_BUTTON);
    }
    DrawCross(dc, CLOSE_BUTTON.Offset(closePressed_ ? 1 : 0, closePressed_ ? 1 : 0), CLOSE_CROSS_INSET);
  }
}

void CommandBar::DrawToolTipOverlay(gdi::Dc& displayDc) const {
  if (!ShowsToolTip()) return;
  const std::string tip = ToolTip(*pressed_);
  gdi::Font font;
  CreateMenuFont(font);
  const gdi::Size extent = font.GetTextExtent(tip);
  // ButtonRect is relative to the bar, while displayDc draws in display coordinates.
  const gdi::Rect button = ButtonRect(*pressed_).Offset(GetWindowRect().left, GetWindowRect().top);
  const int width = extent.cx + 2 * TOOLTIP_PADDING;
  const int height = font.Height() + 2 * TOOLTIP_PADDING;
  // Slides the tip left to keep it on the display: a 100-pixel tip for a button at x 180 starts at
  // 140. The inner max keeps the upper bound from falling below 0 for a tip wider than the
  // display, since std::clamp is undefined with crossed bounds.
  const int left = std::clamp(button.left, 0, std::max(0, DISPLAY_WIDTH - width));
  const int top = COMMAND_BAR_RECT.bottom + TOOLTIP_GAP;
  const gdi::Rect box{left, top, left + width, top + height};
  gdi::Brush frame;
  frame.CreateSolidBrush(WINDOW_FRAME);
  displayDc.FillSolidRect(box, TOOLTIP_BACKGROUND);
  displayDc.FrameRect(box, &frame);
  gdi::Font* oldFont = displayDc.SelectObject(&font);
  displayDc.SetTextColor(WINDOW_TEXT);
  displayDc.SetBkColor(TOOLTIP_BACKGROUND);
  displayDc.DrawText(tip, {box.left + TOOLTIP_PADDING, box.top + TOOLTIP_PADDING, box.right, box.bottom},
                     gdi::DT_LEFT | gdi::DT_SINGLELINE);
  displayDc.SelectObject(oldFont);
}

void CommandBar::OnLButtonDown(unsigned /*flags*/, gdi::Point client) {
  pressed_ = ButtonAt(client);
  closePressed_ = hasClose_ && CLOSE_BUTTON.Contains(client);
  if (pressed_ || closePressed_) Invalidate(false);
}

void CommandBar::OnLButtonUp(unsigned /*flags*/, gdi::Point client) {
  // The press is copied and cleared before a message goes out, so the frame's handler finds the
  // bar released and may replace its buttons.
  const std::optional<int> pressed = pressed_;
  const bool closePressed = closePressed_;
  pressed_.reset();
  closePressed_ = false;
  if (pressed || closePressed) Invalidate(false);
  Wnd* frame = GetParent();
  if (frame == nullptr) return;
  // Off the buttons ButtonAt is empty and cannot equal the pressed index, so sliding away before
  // lifting the stylus sends nothing.
  if (pressed && ButtonAt(client) == pressed) {
    frame->SendMessage(WM_COMMAND, MakeCommandParam(ButtonCommand(*pressed), 0), 0);
  } else if (closePressed && CLOSE_BUTTON.Contains(client)) {
    frame->SendMessage(WM_CLOSE);
  }
}

// Forgets the press without sending anything; a release that still arrives finds no target and
// does nothing.
void CommandBar::OnCancelMode() {
  if (!pressed_ && !closePressed_) return;
  pressed_.reset();
  closePressed_ = false;
  Invalidate(false);
}

}  // namespace window
