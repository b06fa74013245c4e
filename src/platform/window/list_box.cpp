/*
 * Keeps a list of strings with at most one selected, scrolls it by whole rows and paints the rows
 * in view with a scroll bar when they don't all fit. A tap goes either to the bar, which moves the
 * top row, or to a row, which SetCurSel selects and brings into view. Layout is worked out afresh
 * from the item count, font height and client area on each call, so only the top row is stored.
 * Changes to the list must keep the selection and top row in range, because painting and Describe
 * index the items with them.
 */
#include "platform/window/list_box.h"

#include <algorithm>

#include "platform/gdi/brush.h"
#include "platform/gdi/pen.h"
#include "platform/window/button_face.h"
#include "platform/window/ui_colors.h"

namespace window {

namespace {

constexpr int BORDER = 1;
constexpr int TEXT_MARGIN = 2;
// The arrows at the scroll bar's ends are square; the thumb is never shorter than this.
constexpr int MIN_THUMB = 6;
constexpr int ARROW_HALF_WIDTH = 3;

}  // namespace

ControlInfo ListBox::Describe() const {
  ControlInfo info = Control::Describe();
  info.caption.clear();
  info.items = items_;
  info.selection = selection_;
  if (selection_ >= 0) info.text = items_[static_cast<std::size_t>(selection_)];
  return info;
}

void ListBox::ResetContent() {
  items_.clear();
  // Reset together with the items, since Describe would otherwise index an empty list.
  selection_ = anchor_ = LB_ERR;
  top_ = 0;
  Invalidate(true);
}

// The count is in addition to the items already there. The result is the capacity for all items,
// which may be more than was asked for.
int ListBox::InitStorage(int count, std::size_t /*bytesPerString*/) {
  if (count < 0) return LB_ERR;
  items_.reserve(items_.size() + static_cast<std::size_t>(count));
  return static_cast<int>(items_.capacity());
}

int ListBox::AddString(std::string_view text) {
  items_.emplace_back(text);
  Invalidate(true);
  return static_cast<int>(items_.size()) - 1;
}

int ListBox::DeleteString(int index) {
  if (index < 0 || index >= GetCount()) return LB_ERR;
  items_.erase(items_.begin() + index);
  // Keeps a stored index on the same item after the removal: when item 2 goes, 4 becomes 3, 1
  // stays, and 2 itself becomes LB_ERR.
  const auto follow = [index](int& position) {
    if (position == index) {
      position = LB_ERR;
    } else if (position > index) {
      --position;
    }
  };
  follow(selection_);
  follow(anchor_);
  // Fits the top row to the shorter list: with 10 items, 4 visible and top row 6, one deletion
  // lowers the last allowed top row to 5.
  ScrollTo(top_);
  Invalidate(true);
  return GetCount();
}

// A bad index leaves the caller's string untouched; the overload below starts with an empty one
// and so returns an empty string.
int ListBox::GetText(int index, std::string& text) const {
  if (index < 0 || index >= GetCount()) return LB_ERR;
  text = items_[static_cast<std::size_t>(index)];
  return static_cast<int>(text.size());
}

std::string ListBox::GetText(int index) const {
  std::string text;
  GetText(index, text);
  return text;
}

int ListBox::SetCurSel(int index) {
  // Clears the selection but leaves anchor_ as it was. The result is LB_ERR here as well as for a
  // bad index, which changes nothing.
  if (index == -1) {
    selection_ = LB_ERR;
    Invalidate(false);
    return LB_ERR;
  }
  if (index < 0 || index >= GetCount()) return LB_ERR;
  selection_ = anchor_ = index;
  if (index < top_) ScrollTo(index);
  // Scrolls just far enough to make the item the last row: with 4 rows visible from 0, choosing
  // item 6 moves the top row to 3.
  if (index >= top_ + VisibleCount()) ScrollTo(index - VisibleCount() + 1);
  Invalidate(false);
  return index;
}

int ListBox::ItemHeight() const { return std::max(FormFont().Height(), 1); }

int ListBox::VisibleCount() const {
  // Counts whole rows only: a client height of 62 with 12-pixel rows gives 60 / 12 = 5. At least 1
  // is returned, even for a box lower than a row.
  return std::max(1, (GetClientRect().Height() - 2 * BORDER) / ItemHeight());
}

// Must not depend on ItemArea or ScrollBarRect, because both of them ask this first.
bool ListBox::HasScrollBar() const { return GetCount() > VisibleCount(); }

gdi::Rect ListBox::ScrollBarRect() const {
  const gdi::Rect client = GetClientRect();
  if (!HasScrollBar()) return {};
  return {client.right - BORDER - SCROLL_BAR_WIDTH, BORDER, client.right - BORDER, client.bottom - BORDER};
}

gdi::Rect ListBox::ItemArea() const {
  const gdi::Rect client = GetClientRect();
  const int right = HasScrollBar() ? ScrollBarRect().left : client.right - BORDER;
  return {BORDER, BORDER, right, client.bottom - BORDER};
}

void ListBox::ScrollTo(int top) {
  const int maxTop = std::max(0, GetCount() - VisibleCount());
  const int clamped = std::clamp(top, 0, maxTop);
  if (clamped == top_) return;
  top_ = clamped;
  Invalidate(false);
}

void ListBox::OnLButtonDown(unsigned /*flags*/, gdi::Point client) {
  if (HasScrollBar() && ScrollBarRect().Contains(client)) {
    OnScrollBarTap(client);
    return;
  }
  const gdi::Rect area = ItemArea();
  if (!area.Contains(client)) return;
  const int index = top_ + (client.y - area.top) / ItemHeight();
  // A tap on the blank space below the last item keeps the selection.
  if (index < GetCount()) SetCurSel(index);
}

void ListBox::OnScrollBarTap(gdi::Point client) {
  const gdi::Rect bar = ScrollBarRect();
  const int arrow = SCROLL_BAR_WIDTH;
  if (client.y < bar.top + arrow) {
    ScrollTo(top_ - 1);
  } else if (client.y >= bar.bottom - arrow) {
    ScrollTo(top_ + 1);
  } else {
    // Beside the thumb: a page towards the tap.
    const int trackTop = bar.top + arrow;
    const int trackHeight = std::max(bar.Height() - 2 * arrow, 1);
    // With a track of 60, 20 items and top row 5, the thumb starts 15 pixels down the track. Only
    // this edge is compared, so a tap on the thumb itself pages down.
    const int thumbTop = trackTop + trackHeight * top_ / std::max(GetCount(), 1);
    ScrollTo(client.y < thumbTop ? top_ - VisibleCount() : top_ + VisibleCount());
  }
}

void ListBox::DrawScrollBar(gdi::Dc& dc) const {
  const gdi::Rect bar = ScrollBarRect();
  const int arrow = SCROLL_BAR_WIDTH;
  dc.FillSolidRect(bar, gdi::Rgb(224, 224, 224));
  const gdi::Rect up{bar.left, bar.top, bar.right, bar.top + arrow};
  const gdi::Rect down{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  DrawRaisedEdge(dc, up);
  DrawRaisedEdge(dc, down);
  // Small filled triangles, one row at a time.
  const int centreX = (bar.left + bar.right) / 2;
  // Rows are 1, 3 and 5 pixels wide. The upper arrow widens downwards from its tip, and the lower
  // one is its mirror image, built upwards.
  for (int row = 0; row < ARROW_HALF_WIDTH; ++row) {
    const int upY = up.top + arrow / 2 - 1 + row;
    const int downY = down.top + arrow / 2 + 1 - row;
    dc.FillSolidRect({centreX - row, upY, centreX + row + 1, upY + 1}, WINDOW_TEXT);
    dc.FillSolidRect({centreX - row, downY, centreX + row + 1, downY + 1}, WINDOW_TEXT);
  }
  const int trackTop = up.bottom;
  const int trackHeight = down.top - up.bottom;
  // A bar too short for a track shows its arrows alone.
  if (trackHeight <= 0) return;
  const int count = std::max(GetCount(), 1);
  const int thumbHeight = std::max(MIN_THUMB, trackHeight * VisibleCount() / count);
  // The thumb travels over what the track has left beside it, so the last top row puts it exactly
  // at the end even when MIN_THUMB enlarged it. With a track of 60, 20 items and 5 visible, the
  // thumb is 15 high and top row 15 places it at 45.
  const int thumbTop = trackTop + (trackHeight - thumbHeight) * top_ / std::max(GetCount() - VisibleCount(), 1);
  DrawRaisedEdge(dc, {bar.left, thumbTop, bar.right, std::min(thumbTop + thumbHeight, down.top)});
}

void ListBox::OnPaint(gdi::Dc& dc) {
  const gdi::Rect client = GetClientRect();
  gdi::Brush frame;
  frame.CreateSolidBrush(WINDOW_FRAME);
  dc.FillSolidRect(client, WINDOW_BACKGROUND);
  dc.FrameRect(client, &frame);

  const gdi::Rect area = ItemArea();
  gdi::Font* oldFont = dc.SelectObject(&FormFont());
  const int itemHeight = ItemHeight();
  for (int i = top_; i < GetCount() && i < top_ + VisibleCount(); ++i) {
    const int top = area.top + (i - top_) * itemHeight;
    // Cut at the area's bottom for a box lower than one row, where the single row would otherwise
    // cover the frame.
    const gdi::Rect row{area.left, top, area.right, std::min(top + itemHeight, area.bottom)};
    const bool selected = i == selection_;
    const gdi::Color background = selected ? SELECTION_BACKGROUND : WINDOW_BACKGROUND;
    dc.FillSolidRect(row, background);
    dc.SetTextColor(selected ? SELECTION_TEXT : WINDOW_TEXT);
    dc.SetBkColor(background);
    dc.DrawText(items_[static_cast<std::size_t>(i)], {row.left + TEXT_MARGIN, row.top, row.right, row.bottom},
                gdi::DT_LEFT | gdi::DT_SINGLELINE);
  }
  dc.SelectObject(oldFont);
  if (HasScrollBar()) DrawScrollBar(dc);
}

}  // namespace window
