// The open message boxes, oldest first, shared by the threads that show them and the UI thread
// that draws them and presses their buttons. Thread-safe.
//
// A box shown by the UI thread is modal: while one is open only the newest box takes the stylus.
// A box shown by a worker holds up only that worker: it takes the stylus where it lies on the
// display, and everywhere else the screen under it goes on being used.
//
// Answering a box removes it from the list at once and releases whoever waits for it. After
// Shutdown (the App quits) every open box is released with 0, and boxes opened later are closed
// from the start, so no thread is left waiting on a box nobody will ever see.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/geometry.h"
#include "platform/window/message_box.h"
#include "platform/window/message_box_layout.h"

namespace window {

struct OpenBox {
  std::string text;
  std::string caption;
  MessageBoxLayout layout;
  bool modal = false;  // shown by the UI thread, whose input it holds while it is open
  // Guarded by the list's mutex.
  bool closed = false;
  int result = 0;
};

class MessageBoxList {
 public:
  // Adds a box. announce runs inside the list's lock, so whoever sees the box listed knows that
  // what announce did (post the repaint that shows it) has happened.
  std::shared_ptr<OpenBox> Open(std::string_view text, std::string_view caption, unsigned type, bool modal,
                                const std::function<void()>& announce = {});
  bool IsClosed(const OpenBox& box) const;
  int Result(const OpenBox& box) const;
  // Blocks the calling thread until the box is answered or released; returns its result.
  int WaitClosed(const OpenBox& box);

  bool AnyOpen() const;
  // A box shown by the UI thread is open: nothing but the boxes may take input.
  bool AnyModalOpen() const;
  // The display point lies on an open box (which a tap there would reach instead of the screen).
  bool Covers(gdi::Point display) const;
  std::vector<MessageBoxInfo> Snapshot() const;
  // Presses the named button ("OK", "YES", "NO", any case) of the newest box; an empty string
  // when pressed, else why not.
  std::string AnswerNewest(std::string_view buttonName);

  // The stylus over the display. The boxes take it while a modal box is open (only the newest box
  // reacts) or where it goes down on a box (the top-most one there reacts); StylusDown says
  // whether they took it. A button is pressed when the stylus goes down and comes up on it, and
  // StylusUp returns the result when that closed the box.
  bool StylusDown(gdi::Point display);
  std::optional<int> StylusUp(gdi::Point display);

  // Draws every open box, oldest first, so the newest is on top.
  void Draw(gdi::Dc& displayDc) const;

  void Shutdown();

 private:
  void CloseLocked(OpenBox& box, int result);
  static int ButtonAt(const OpenBox& box, gdi::Point display);
  // The box that the stylus at this point reaches, or null when it reaches the screen.
  std::shared_ptr<OpenBox> BoxTakingStylusLocked(gdi::Point display) const;
  bool AnyModalOpenLocked() const;

  mutable std::mutex mutex_;
  std::condition_variable closed_;
  std::vector<std::shared_ptr<OpenBox>> boxes_;
  bool shutDown_ = false;
  // The button the stylus went down on: its box and index.
  std::weak_ptr<OpenBox> pressedBox_;
  int pressedButton_ = -1;
};

}  // namespace window
