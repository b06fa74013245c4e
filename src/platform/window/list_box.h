// A single-selection list box that never sorts: entry i is the i-th string added. A vertical
// scroll bar appears on the right while the entries do not all fit.
//
// A tap on an entry selects it and makes it the anchor; taps on the scroll bar's arrows move one
// entry, taps beside its thumb one page. The anchor is the entry last selected, -1 when none (at
// the start, after ResetContent, and once the anchor entry is deleted), so that acting on the
// anchor never hits an entry the user did not pick.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/control.h"

namespace window {

inline constexpr int LB_ERR = -1;

class ListBox : public Control {
 public:
  static constexpr int SCROLL_BAR_WIDTH = 13;

  const char* Kind() const override { return "listbox"; }
  ControlInfo Describe() const override;

  void ResetContent();
  // Reserves room for count more strings; returns the room reserved in all, or LB_ERR.
  int InitStorage(int count, std::size_t bytesPerString);
  // Appends; returns the new entry's index, or LB_ERR.
  int AddString(std::string_view text);
  // Returns the number of entries left, or LB_ERR for an index out of range.
  int DeleteString(int index);
  // Returns the length of the entry's text, or LB_ERR (and text untouched).
  int GetText(int index, std::string& text) const;
  std::string GetText(int index) const;
  int GetCount() const { return static_cast<int>(items_.size()); }
  // LB_ERR when nothing is selected.
  int GetCurSel() const { return selection_; }
  // Selects the entry and scrolls it into view; -1 clears the selection. Returns the index, or
  // LB_ERR for -1 or an index out of range (which changes nothing).
  int SetCurSel(int index);
  int GetAnchorIndex() const { return anchor_; }
  int GetTopIndex() const { return top_; }
  int VisibleCount() const;
  // Pixels per entry: the form font's height.
  int ItemHeight() const;
  bool HasScrollBar() const;

  void OnPaint(gdi::Dc& dc) override;
  void OnLButtonDown(unsigned flags, gdi::Point client) override;

 private:
  gdi::Rect ItemArea() const;
  gdi::Rect ScrollBarRect() const;
  void ScrollTo(int top);
  void OnScrollBarTap(gdi::Point client);
  void DrawScrollBar(gdi::Dc& dc) const;

  std::vector<std::string> items_;
  int selection_ = LB_ERR;
  int anchor_ = LB_ERR;
  int top_ = 0;
};

}  // namespace window
