// The command bar: a strip across the top of the display (y 0..25) with a menu strip on the left,
// the tool bar buttons cut from one strip bitmap, and a close button on the right.
//
// A tap on a button sends its command to the frame (WM_COMMAND) when the stylus comes up on the
// same button; while the stylus rests on a button its tooltip shows below it. The menu titles are
// drawn but open nothing: the analyzer has no menus.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/geometry.h"
#include "platform/window/wnd.h"

namespace window {

class FrameWnd;

// The command that the close adornment sends: WM_CLOSE to the frame, not a command number.
class CommandBar : public Wnd {
 public:
  CommandBar() = default;

  // A visible child along the top of the frame.
  bool Create(FrameWnd& frame, int id);

  // Menu titles left to right, before the buttons.
  void InsertMenuBar(std::vector<std::string> titles);
  // The close button at the right end.
  void AddAdornments();
  // The buttons of tool bar resource id: its bitmap, button size and commands (res).
  bool LoadToolBar(int resourceId);
  // The same from parts: button i shows the buttonWidth-wide slice i of strip and sends
  // commands[i]. False for an invalid strip or a slice that would not fit.
  bool SetButtons(const gdi::Bitmap& strip, int buttonWidth, int buttonHeight,
                  std::vector<unsigned> commands);
  // Tooltips for the buttons in order; buttons beyond the list have none.
  void AddToolTips(std::vector<std::string> tips);

  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  unsigned ButtonCommand(int index) const;
  // Display coordinates (the bar sits at the display's top-left).
  gdi::Rect ButtonRect(int index) const;
  // Empty when the button has none.
  std::string ToolTip(int index) const;
  const std::vector<std::string>& MenuTitles() const { return menuTitles_; }
  gdi::Rect MenuTitleRect(int index) const;
  bool HasAdornments() const { return hasClose_; }
  gdi::Rect CloseButtonRect() const;

  // The index of the button under the stylus right now, if any.
  std::optional<int> PressedButton() const { return pressed_; }
  // Whether a button with a tooltip is pressed, so that DrawToolTipOverlay draws something.
  bool ShowsToolTip() const { return pressed_ && !ToolTip(*pressed_).empty(); }
  // Draws the pressed button's tooltip, if it has one, over the display (after everything else).
  void DrawToolTipOverlay(gdi::Dc& displayDc) const;

  void OnPaint(gdi::Dc& dc) override;
  void OnLButtonDown(unsigned flags, gdi::Point client) override;
  void OnLButtonUp(unsigned flags, gdi::Point client) override;
  void OnCancelMode() override;

 private:
  struct Button {
    unsigned command = 0;
    gdi::Bitmap image;
    std::string toolTip;
  };
  std::optional<int> ButtonAt(gdi::Point client) const;
  int ButtonsLeft() const;

  std::vector<std::string> menuTitles_;
  std::vector<Button> buttons_;
  bool hasClose_ = false;
  std::optional<int> pressed_;
  bool closePressed_ = false;
};

}  // namespace window
