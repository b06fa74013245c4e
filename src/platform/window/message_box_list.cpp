/*
 * Keeps the open boxes under one mutex and closes them by a stylus press, by button name or at
 * shutdown. Each of these ways sets the box's result and closed flag and takes it off the list
 * under the lock, then notifies closed_ so that WaitClosed returns in the waiting thread. A press
 * takes two calls: StylusDown remembers the box and button, and StylusUp closes the box only if
 * the same button is still reached. The mutex is not recursive, so the Locked helpers expect the
 * caller to hold it.
 */
#include "platform/window/message_box_list.h"

#include <algorithm>

#include "platform/window/message_box_painter.h"

namespace window {

namespace {

// Folds only a to z, whatever the locale. The sizes are compared first because std::equal is given
// no end for b and would otherwise read past it.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

std::shared_ptr<OpenBox> MessageBoxList::Open(std::string_view text, std::string_view caption,
                                              unsigned type, bool modal,
                                              const std::function<void()>& announce) {
  auto box = std::make_shared<OpenBox>();
  box->text = text;
  box->caption = caption;
  // Measuring and wrapping happen before the lock is taken, so they do not hold up the other
  // threads, and the box is complete before anyone can find it in the list.
  box->layout = LayOutMessageBox(text, caption, type);
  box->modal = modal;
  std::lock_guard lock(mutex_);
  if (shutDown_) {
    box->closed = true;
  } else {
    boxes_.push_back(box);
    // announce runs with mutex_ held, so it must not call back into this list.
    if (announce) announce();
  }
  return box;
}

bool MessageBoxList::IsClosed(const OpenBox& box) const {
  std::lock_guard lock(mutex_);
  return box.closed;
}

int MessageBoxList::Result(const OpenBox& box) const {
  std::lock_guard lock(mutex_);
  return box.result;
}

int MessageBoxList::WaitClosed(const OpenBox& box) {
  std::unique_lock lock(mutex_);
  // The predicate is checked before the first wait, so a box answered already, or opened after
  // Shutdown, returns at once.
  closed_.wait(lock, [&box] { return box.closed; });
  return box.result;
}

bool MessageBoxList::AnyOpen() const {
  std::lock_guard lock(mutex_);
  return !boxes_.empty();
}

bool MessageBoxList::AnyModalOpen() const {
  std::lock_guard lock(mutex_);
  return AnyModalOpenLocked();
}

bool MessageBoxList::AnyModalOpenLocked() const {
  return std::any_of(boxes_.begin(), boxes_.end(), [](const std::shared_ptr<OpenBox>& box) { return box->modal; });
}

bool MessageBoxList::Covers(gdi::Point display) const {
  std::lock_guard lock(mutex_);
  return std::any_of(boxes_.begin(), boxes_.end(),
                     [display](const std::shared_ptr<OpenBox>& box) { return box->layout.frame.Contains(display); });
}

// With a modal box open the newest box gets the stylus wherever it lands, even if that newest box
// belongs to a worker. Otherwise the search runs from the newest back, matching the drawing order,
// so the box seen on top wins where two overlap.
std::shared_ptr<OpenBox> MessageBoxList::BoxTakingStylusLocked(gdi::Point display) const {
  if (boxes_.empty()) return nullptr;
  if (AnyModalOpenLocked()) return boxes_.back();
  const auto topmost = std::find_if(boxes_.rbegin(), boxes_.rend(), [display](const std::shared_ptr<OpenBox>& box) {
    return box->layout.frame.Contains(display);
  });
  return topmost != boxes_.rend() ? *topmost : nullptr;
}

std::vector<MessageBoxInfo> MessageBoxList::Snapshot() const {
  std::lock_guard lock(mutex_);
  std::vector<MessageBoxInfo> infos;
  for (const auto& box : boxes_) {
    MessageBoxInfo info{box->text, box->caption, {}};
    for (const BoxButton& button : box->layout.buttons) info.buttons.push_back(button.name);
    infos.push_back(std::move(info));
  }
  return infos;
}

std::string MessageBoxList::AnswerNewest(std::string_view buttonName) {
  {
    std::lock_guard lock(mutex_);
    if (boxes_.empty()) return "no message box is open";
    OpenBox& newest = *boxes_.back();
    const auto& buttons = newest.layout.buttons;
    const auto button = std::find_if(buttons.begin(), buttons.end(), [&](const BoxButton& b) {
      return SameNameIgnoringCase(b.name, buttonName);
    });
    if (button == buttons.end()) {
      return "the newest message box has no " + std::string(buttonName) + " button";
    }
    CloseLocked(newest, button->result);
  }
  closed_.notify_all();
  return {};
}

// Leaves the notifying to the caller, after it lets go of the lock. The fields are set before the
// erase because the list may hold the last reference to the box.
void MessageBoxList::CloseLocked(OpenBox& box, int result) {
  box.result = result;
  box.closed = true;
  std::erase_if(boxes_, [&box](const std::shared_ptr<OpenBox>& b) { return b.get() == &box; });
}

int MessageBoxList::ButtonAt(const OpenBox& box, gdi::Point display) {
  const auto& buttons = box.layout.buttons;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].rect.Contains(display)) return static_cast<int>(i);
  }
  return -1;
}

bool MessageBoxList::StylusDown(gdi::Point display) {
  std::lock_guard lock(mutex_);
  // A new press replaces an unfinished one. The box is held weakly, so a remembered press does not
  // keep it alive.
  pressedBox_.reset();
  pressedButton_ = -1;
  const std::shared_ptr<OpenBox> box = BoxTakingStylusLocked(display);
  if (!box) return false;
  const int button = ButtonAt(*box, display);
  if (button >= 0) {
    pressedBox_ = box;
    pressedButton_ = button;
  }
  // Taken even when no button was hit, so a tap on the box's text does not reach the screen below.
  return true;
}

std::optional<int> MessageBoxList::StylusUp(gdi::Point display) {
  std::optional<int> result;
  {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<OpenBox> pressed = pressedBox_.lock();
    const int pressedButton = pressedButton_;
    pressedBox_.reset();
    pressedButton_ = -1;
    // A box that has since opened over the pressed one (or a modal box anywhere) takes the press away.
    if (!pressed || pressed->closed || BoxTakingStylusLocked(display) != pressed) return std::nullopt;
    // Sliding off cancels the press: down on Yes (index 0) and up on No (index 1) or beside both
    // (-1) closes nothing.
    if (ButtonAt(*pressed, display) != pressedButton) return std::nullopt;
    result = pressed->layout.buttons[static_cast<std::size_t>(pressedButton)].result;
    CloseLocked(*pressed, *result);
  }
  closed_.notify_all();
  return result;
}

void MessageBoxList::Draw(gdi::Dc& displayDc) const {
  std::lock_guard lock(mutex_);
  const std::shared_ptr<OpenBox> pressed = pressedBox_.lock();
  for (const auto& box : boxes_) {
    DrawMessageBox(displayDc, box->layout, box->caption, box == pressed ? pressedButton_ : -1);
  }
}

void MessageBoxList::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    // Set in the same lock that empties the list, so a box opened at the same time is either
    // released here or closed from the start by Open.
    shutDown_ = true;
    for (const auto& box : boxes_) {
      box->closed = true;
      box->result = 0;
    }
    boxes_.clear();
  }
  closed_.notify_all();
}

}  // namespace window
