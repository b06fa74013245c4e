// The open message boxes, oldest first, shared by the threads that show them and the UI thread
// that draws them and presses their buttons. Thread-safe.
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
  // Guarded by the list's mutex.
  bool closed = false;
  int result = 0;
};

class MessageBoxList {
 public:
  // Adds a box. announce runs inside the list's lock, so whoever sees the box listed knows that
  // what announce did (post the repaint that shows it) has happened.
  std::shared_ptr<OpenBox> Open(std::string_view text, std::string_view caption, unsigned type,
                                const std::function<void()>& announce = {});
  bool IsClosed(const OpenBox& box) const;
  int Result(const OpenBox& box) const;
  // Blocks the calling thread until the box is answered or released; returns its result.
  int WaitClosed(const OpenBox& box);

  bool AnyOpen() const;
  std::vector<MessageBoxInfo> Snapshot() const;
  // Presses the named button ("OK", "YES", "NO", any case) of the newest box; an empty string
  // when pressed, else why not.
  std::string AnswerNewest(std::string_view buttonName);

  // The stylus over the display: a button of the newest box is pressed when the stylus goes down
  // and comes up on it. StylusUp returns the result when that closed the box.
  void StylusDown(gdi::Point display);
  std::optional<int> StylusUp(gdi::Point display);

  // Draws every open box, oldest first, so the newest is on top.
  void Draw(gdi::Dc& displayDc) const;

  void Shutdown();

 private:
  void CloseLocked(OpenBox& box, int result);
  static int ButtonAt(const OpenBox& box, gdi::Point display);

  mutable std::mutex mutex_;
  std::condition_variable closed_;
  std::vector<std::shared_ptr<OpenBox>> boxes_;
  bool shutDown_ = false;
  // The button the stylus went down on: its box and index.
  std::weak_ptr<OpenBox> pressedBox_;
  int pressedButton_ = -1;
};

}  // namespace window
