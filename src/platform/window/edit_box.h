// A one-line edit box that scrolls sideways to keep the caret in view.
//
// A tap focuses it and puts the caret at the nearest character boundary; typed text (WM_CHAR,
// App::PostText) replaces the selection and moves the caret; backspace deletes the selection or
// the character before the caret, Delete the selection or the character after it; Home and End
// move the caret to either end. WM_CLEAR deletes the selection only: text outside it stays.
// Control characters other than backspace are ignored, as a one-line box does. The parent hears
// EN_SETFOCUS when the box takes the focus and EN_ENTER when Enter is pressed in it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/control.h"

namespace window {

class EditBox : public Control {
 public:
  // The text the box holds at most, as the platform's default limit. No box is given more
  // (SetLimitText keeps to it), so typed text is never worth more than this many characters.
  static constexpr std::size_t DEFAULT_TEXT_LIMIT = 30000;

  const char* Kind() const override { return "edit"; }
  ControlInfo Describe() const override;

  // Replaces the text; the caret goes to the end and the selection is empty.
  void SetWindowText(std::string_view text) override;
  std::string GetWindowText() const override { return text_; }

  // Selects [start, end) (swapped when reversed, clamped to the text); the caret goes to end.
  // SetSel(0, -1) selects everything.
  void SetSel(int start, int end);
  int SelectionStart() const;
  int SelectionEnd() const;
  int Caret() const { return static_cast<int>(caret_); }
  // Replaces the selection with text (Latin-1), as typing it would.
  void ReplaceSel(std::string_view text);
  // Deletes the selection (WM_CLEAR).
  void Clear();
  // 0, or more than DEFAULT_TEXT_LIMIT, gives DEFAULT_TEXT_LIMIT.
  void SetLimitText(std::size_t limit);

  // Pixels the text is scrolled to the left by.
  int ScrollOffset() const { return scrollX_; }

  std::intptr_t WindowProc(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) override;
  void OnPaint(gdi::Dc& dc) override;
  void OnLButtonDown(unsigned flags, gdi::Point client) override;
  void OnChar(unsigned latin1, unsigned repeatCount, unsigned flags) override;
  void OnKeyDown(unsigned virtualKey, unsigned repeatCount, unsigned flags) override;
  void OnSetFocus() override;
  void OnKillFocus() override;

 private:
  gdi::Rect TextArea() const;
  int TextWidth(std::size_t chars) const;
  void KeepCaretVisible();
  void MoveCaretTo(std::size_t position);
  void NotifyParent(unsigned notification);

  // Drops the widths from the first changed character on.
  void TextChangedFrom(std::size_t position);

  std::string text_;
  // The pixel widths of the text's first 0, 1, 2 ... characters, as far as they were needed. Each
  // typed character moves the caret and asks for these widths, so without them typing into a long
  // text would cost more with every character.
  mutable std::vector<int> prefixWidths_{0};
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;  // the selection is between anchor_ and caret_
  std::size_t limit_ = DEFAULT_TEXT_LIMIT;
  int scrollX_ = 0;
};

}  // namespace window
