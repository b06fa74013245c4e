/*
 * Keeps one line of text with a caret and an anchor, and edits, scrolls and draws it. Typed
 * characters, backspace, Delete and WM_CLEAR all end in ReplaceSel, which with SetWindowText is
 * where the text changes. After a change the cached widths must be dropped before KeepCaretVisible
 * runs, because it measures the text through them; the repaint is requested last. Painting and tap
 * handling use the same widths and scroll offset, so a tap lands on the character drawn there.
 */
#include "platform/window/edit_box.h"

#include <algorithm>

#include "platform/gdi/brush.h"
#include "platform/window/messages.h"
#include "platform/window/ui_colors.h"

namespace window {

namespace {

// Inside the border: the text starts this far from the left and the caret may come this close to
// the right edge before the text scrolls.
constexpr int BORDER = 1;
constexpr int TEXT_MARGIN = 2;
constexpr unsigned BACKSPACE = 0x08;
constexpr unsigned FIRST_PRINTABLE = 0x20;
// When the caret runs off an edge, the text scrolls by a quarter of the box, as edit boxes do,
// so that typing does not scroll on every character.
constexpr int SCROLL_STEP_DIVISOR = 4;

}  // namespace

// The base class fills caption from GetWindowText, which here returns the contents, so they are
// moved to text and the caption is left empty.
ControlInfo EditBox::Describe() const {
  ControlInfo info = Control::Describe();
  info.caption.clear();
  info.text = text_;
  return info;
}

void EditBox::SetWindowText(std::string_view text) {
  text_ = text.substr(0, std::min(text.size(), limit_));
  TextChangedFrom(0);
  caret_ = anchor_ = text_.size();
  scrollX_ = 0;
  KeepCaretVisible();
  Invalidate(true);
}

// A negative position means the end of the text, whichever argument it is. The caret takes the
// larger position even when the arguments come reversed: SetSel(5, 2) gives anchor 2 and caret 5.
void EditBox::SetSel(int start, int end) {
  const auto clamp = [this](int position) {
    return position < 0 ? text_.size() : std::min(static_cast<std::size_t>(position), text_.size());
  };
  std::size_t from = clamp(start);
  std::size_t to = clamp(end);
  if (start == 0 && end == -1) from = 0;
  if (from > to) std::swap(from, to);
  anchor_ = from;
  caret_ = to;
  KeepCaretVisible();
  Invalidate(false);
}

int EditBox::SelectionStart() const { return static_cast<int>(std::min(anchor_, caret_)); }
int EditBox::SelectionEnd() const { return static_cast<int>(std::max(anchor_, caret_)); }

void EditBox::ReplaceSel(std::string_view text) {
  const auto start = static_cast<std::size_t>(SelectionStart());
  const auto end = static_cast<std::size_t>(SelectionEnd());
  // Room counts the selected characters as already gone: with a limit of 10, a full box and 3
  // characters selected, 3 fit. The inner min keeps the unsigned subtraction from wrapping when
  // the limit was lowered below the present length.
  const std::size_t room = limit_ - std::min(limit_, text_.size() - (end - start));
  const std::string_view inserted = text.substr(0, std::min(text.size(), room));
  // A full box takes no more and changes nothing, however much is typed at it.
  if (inserted.empty() && start == end) return;
  text_.replace(start, end - start, inserted);
  TextChangedFrom(start);
  caret_ = anchor_ = start + inserted.size();
  KeepCaretVisible();
  Invalidate(false);
}

void EditBox::Clear() {
  if (anchor_ == caret_) return;
  ReplaceSel({});
}

// Text already longer than the new limit is not cut; it just leaves no room for insertions.
void EditBox::SetLimitText(std::size_t limit) {
  limit_ = limit == 0 ? DEFAULT_TEXT_LIMIT : std::min(limit, DEFAULT_TEXT_LIMIT);
}

std::intptr_t EditBox::WindowProc(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  if (id == WM_CLEAR) {
    Clear();
    return 0;
  }
  return Control::WindowProc(id, wParam, lParam);
}

void EditBox::OnChar(unsigned latin1, unsigned repeatCount, unsigned /*flags*/) {
  for (unsigned i = 0; i < std::max(repeatCount, 1u); ++i) {
    if (latin1 == BACKSPACE) {
      // With nothing selected, the character before the caret becomes the selection and Clear
      // removes it. At position 0 the selection stays empty and Clear does nothing.
      if (anchor_ == caret_ && caret_ > 0) anchor_ = caret_ - 1;
      Clear();
    } else if (latin1 >= FIRST_PRINTABLE && latin1 <= 0xFF) {
      const char c = static_cast<char>(latin1);
      ReplaceSel(std::string_view(&c, 1));
    }
  }
}

void EditBox::OnKeyDown(unsigned virtualKey, unsigned repeatCount, unsigned /*flags*/) {
  switch (virtualKey) {
    case VK_DELETE:
      for (unsigned i = 0; i < std::max(repeatCount, 1u); ++i) {
        if (anchor_ == caret_ && caret_ < text_.size()) anchor_ = caret_ + 1;
        Clear();
      }
      break;
    case VK_HOME:
      MoveCaretTo(0);
      break;
    case VK_END:
      MoveCaretTo(text_.size());
      break;
    case VK_RETURN:
      NotifyParent(EN_ENTER);
      break;
    default:
      break;
  }
}

void EditBox::MoveCaretTo(std::size_t position) {
  caret_ = anchor_ = position;
  KeepCaretVisible();
  Invalidate(false);
}

void EditBox::NotifyParent(unsigned notification) {
  if (Wnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MakeCommandParam(static_cast<unsigned>(GetDlgCtrlID()), notification), 0);
}

gdi::Rect EditBox::TextArea() const {
  const gdi::Rect client = GetClientRect();
  return {BORDER + TEXT_MARGIN, BORDER, client.right - BORDER - TEXT_MARGIN, client.bottom - BORDER};
}

// Entry n of the cache is the width of the first n characters, so its size minus one is the next
// character to measure. With {0, 6, 12} cached, TextWidth(3) measures character 2 and appends the
// sum.
int EditBox::TextWidth(std::size_t chars) const {
  chars = std::min(chars, text_.size());
  while (prefixWidths_.size() <= chars) {
    const std::size_t next = prefixWidths_.size() - 1;
    prefixWidths_.push_back(prefixWidths_.back() + FormFont().GetTextExtent(std::string_view(text_).substr(next, 1)).cx);
  }
  return prefixWidths_[chars];
}

void EditBox::TextChangedFrom(std::size_t position) {
  // The width of the first position characters is still valid, hence the + 1. Entry 0 therefore
  // survives, and TextWidth relies on it when calling back().
  prefixWidths_.resize(std::min(prefixWidths_.size(), position + 1));
}

void EditBox::KeepCaretVisible() {
  const int visibleWidth = std::max(TextArea().Width(), 1);
  const int caretX = TextWidth(caret_);
  const int step = std::max(visibleWidth / SCROLL_STEP_DIVISOR, 1);
  if (caretX < scrollX_) {
    scrollX_ = std::max(0, caretX - step);
  } else if (caretX >= scrollX_ + visibleWidth) {
    // With 100 visible pixels and the caret at 130 in a text 300 wide, this scrolls to 55 and the
    // caret shows at 75, a quarter short of the right edge.
    scrollX_ = caretX - visibleWidth + step;
  }
  // Never leave blank room on the right while text is scrolled out on the left.
  const int fullWidth = TextWidth(text_.size());
  // The + 1 keeps a column for the caret behind the last character: a text 130 wide in 100 pixels
  // scrolls at most to 31, which puts the end caret in column 99.
  scrollX_ = std::clamp(scrollX_, 0, std::max(0, std::max(fullWidth, caretX) - visibleWidth + 1));
}

void EditBox::OnLButtonDown(unsigned /*flags*/, gdi::Point client) {
  const int x = client.x - TextArea().left + scrollX_;
  std::size_t best = 0;
  // Starts with the boundary before the first character. The strict comparison below gives a tie
  // to the left boundary: between 6 and 12, x = 9 picks 6.
  int bestDistance = std::abs(x);
  for (std::size_t i = 1; i <= text_.size(); ++i) {
    const int distance = std::abs(TextWidth(i) - x);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  caret_ = anchor_ = best;
  KeepCaretVisible();
  Invalidate(false);
}

void EditBox::OnSetFocus() {
  // The caret and the selection highlight are painted only with the focus, so gaining or losing it
  // needs a repaint.
  Invalidate(false);
  NotifyParent(EN_SETFOCUS);
}
void EditBox::OnKillFocus() { Invalidate(false); }

void EditBox::OnPaint(gdi::Dc& dc) {
  const gdi::Rect client = GetClientRect();
  gdi::Brush frame;
  frame.CreateSolidBrush(WINDOW_FRAME);
  dc.FillSolidRect(client, WINDOW_BACKGROUND);
  dc.FrameRect(client, &frame);

  // The text is drawn into a strip as wide as all of it, then the visible part is copied, so
  // characters cut by the box's edges show as far as they reach.
  const gdi::Rect area = TextArea();
  gdi::Font& font = FormFont();
  const int fullWidth = std::max(TextWidth(text_.size()), 1);
  const int height = std::max(area.Height(), 1);
  gdi::Bitmap strip;
  gdi::Dc stripDc;
  // The extra width keeps the copy inside the strip at the largest scroll offset and gives short
  // texts background to their right. If either creation fails, the box shows its frame and
  // background without text.
  if (!strip.CreateBitmap(fullWidth + area.Width() + 1, height) || !stripDc.CreateCompatibleDC(&dc)) return;
  gdi::Bitmap* oldBitmap = stripDc.SelectObject(&strip);
  gdi::Font* oldFont = stripDc.SelectObject(&font);
  stripDc.FillSolidRect({0, 0, strip.Width(), height}, WINDOW_BACKGROUND);
  const int textTop = std::max(0, (height - font.Height()) / 2);
  const auto selStart = static_cast<std::size_t>(SelectionStart());
  const auto selEnd = static_cast<std::size_t>(SelectionEnd());
  const auto drawRun = [&](std::size_t from, std::size_t to, bool selected) {
    if (from >= to) return;
    stripDc.SetTextColor(selected ? SELECTION_TEXT : WINDOW_TEXT);
    stripDc.SetBkColor(selected ? SELECTION_BACKGROUND : WINDOW_BACKGROUND);
    const int left = TextWidth(from);
    stripDc.DrawText(std::string_view(text_).substr(from, to - from),
                     {left, textTop, TextWidth(to), textTop + font.Height()},
                     gdi::DT_LEFT | gdi::DT_SINGLELINE);
  };
  const bool showSelection = HasFocus();
  // Without the focus the whole text is one plain run; the selection is kept but not shown.
  drawRun(0, showSelection ? selStart : text_.size(), false);
  if (showSelection) {
    drawRun(selStart, selEnd, true);
    drawRun(selEnd, text_.size(), false);
  }
  if (HasFocus() && selStart == selEnd) {
    const int caretX = TextWidth(caret_);
    stripDc.FillSolidRect({caretX, textTop, caretX + 1, textTop + font.Height()}, WINDOW_TEXT);
  }
  dc.BitBlt(area.left, area.top, area.Width(), height, &stripDc, scrollX_, 0);
  // The previous font and bitmap go back before the local strip is destroyed, so that it is not
  // still selected then.
  stripDc.SelectObject(oldFont);
  stripDc.SelectObject(oldBitmap);
}

}  // namespace window
