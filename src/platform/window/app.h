// The one application object of the process: the UI thread's message loop, the queue that any
// thread posts to, the coalesced repaint of the display, and input the way a person gives it.
//
// The UI thread is the thread that made the App (Run may rebind it to the thread that calls it).
// Everything that touches windows runs there; other threads only post.
//
// The loop handles posted messages, tasks and input in the order they were posted. Invalidated
// windows are repainted only once the queue is empty, and no sooner than one display frame (1/60
// s) after the repaint before, so a flood of refresh messages that each invalidate ends in at most
// one repaint a frame, the last after the last refresh; then the display is composed (open message
// boxes on top) and handed to the frontend.
//
// Shut-down: Quit releases every waiter (RunOnUiThread callers, threads in a message box); stop the
// worker threads after Run returns and before the App is destroyed, since they may still post.
//
// Start-up: the main frame may be created before Run or inside Run's initInstance. Either way a
// message box shown meanwhile is recorded, drawn into the display and answerable: a box on the UI
// thread runs the nested loop, which handles the queue (and, before Run, waits on the queue itself
// instead of a frontend), so the control socket's answer reaches it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/geometry.h"
#include "platform/window/frontend.h"
#include "platform/window/messages.h"
#include "platform/window/ui_call.h"

namespace window {

class Display;
class FrameWnd;
class InputRouter;
class MessageBoxList;
class MessageQueue;
class Wnd;

// Wait without a time limit.
inline constexpr int WAIT_FOREVER = -1;

class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The App of this process, or nullptr when none exists.
  static App* Instance();

  // Runs the UI loop on the calling thread until Quit; returns Quit's code. The optional
  // initInstance runs first, inside the loop's context (the frontend attached, so nested loops of
  // message boxes work); returning false quits with code 1.
  int Run(Frontend& frontend);
  int Run(Frontend& frontend, const std::function<bool()>& initInstance);
  // Ends Run (and every nested loop) soon; open message boxes return 0. Any thread.
  void Quit(int exitCode);
  bool IsQuitting() const;

  // Any thread. A null target is the main frame. False once the App is quitting.
  bool PostMessage(Wnd* target, unsigned id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  bool PostTask(std::function<void()> task);

  // Runs fn (copyable, as std::function needs) on the UI thread and waits for its result, by value
  // (directly when called on the UI thread). Nothing (false for void) when the App quits first or
  // timeoutMs passes.
  template <class Fn>
  auto RunOnUiThread(Fn&& fn, int timeoutMs = WAIT_FOREVER);

  bool IsUiThread() const;

  // Any thread: true once the queue is empty, every repaint is done and presented, and the UI
  // thread waits for input; false after timeoutMs or when the App quits.
  bool WaitIdle(int timeoutMs);

  // UI thread: a nested loop that handles messages and repaints until done() or Quit.
  void RunModalLoop(const std::function<bool()>& done);
  // UI thread: handles everything queued and repaints, then returns instead of waiting for more.
  void RunUntilIdle();

  // Run attaches its frontend for its duration; start-up code and tests may attach one earlier
  // (nullptr detaches). UI thread.
  void SetFrontend(Frontend* frontend);

  // Input, any thread, queued like real input and handled in order. Display coordinates unless
  // the name says client (client (0, 0) is display (0, 26)). A tap is stylus down then up; a key
  // is key down then up. While a message box of the UI thread is open, input outside it does
  // nothing; a worker's box holds up only its worker and takes only the taps that land on it.
  void PostTap(gdi::Point display);
  void PostClientTap(gdi::Point client);
  void PostStylusDown(gdi::Point display);
  void PostStylusUp(gdi::Point display);
  void PostKey(unsigned virtualKey);
  void PostKeyDown(unsigned virtualKey, unsigned repeatCount = 1);
  void PostKeyUp(unsigned virtualKey);
  // A command-bar command by number, as a tap on its button would give.
  void PostCommand(unsigned commandId);
  // UTF-8 text typed into the focused control; characters outside Latin-1 become '?'. Only the
  // first MAX_TYPED_CHARACTERS are typed: no control holds more.
  void PostText(std::string utf8Text);
  static constexpr std::size_t MAX_TYPED_CHARACTERS = 30000;

  // The main frame (set by FrameWnd::Create). UI thread.
  FrameWnd* MainFrame() const { return mainFrame_; }
  void SetMainFrame(FrameWnd* frame);
  // The main frame's title changed (FrameWnd::SetWindowText). UI thread.
  void OnTitleChanged();

  // A window was invalidated or an overlay changed: repaint once the queue is empty. From another
  // thread the request is posted.
  void RequestPaint();
  // UI thread: repaints what is invalid right now and presents it (UpdateWindow).
  void PaintNow();
  // Repaint passes done so far; any thread.
  std::uint64_t PaintCount() const { return paintCount_.load(); }

  // The UI thread's parts, for the rest of the layer. UI thread only, except the box list, which
  // is thread-safe.
  Display& GetDisplay() { return *display_; }
  InputRouter& Input() { return *input_; }
  MessageBoxList& Boxes() { return *boxes_; }
  Frontend* AttachedFrontend() const { return frontend_; }

 private:
  void RunLoop(const std::function<bool()>& done, bool stopWhenIdle);
  void Dispatch(Message& message);
  void Paint();
  // Milliseconds until a repaint is due: one display frame after the last; 0 when due.
  int MsUntilPaintDue() const;
  void WaitForInput(int timeoutMs);

  std::unique_ptr<MessageQueue> queue_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<InputRouter> input_;
  std::unique_ptr<MessageBoxList> boxes_;
  std::atomic<std::thread::id> uiThread_;
  Frontend* frontend_ = nullptr;  // UI thread
  FrameWnd* mainFrame_ = nullptr;
  bool paintPending_ = false;  // UI thread
  std::chrono::steady_clock::time_point lastPaint_{};  // UI thread
  std::atomic<bool> quitting_{false};
  std::atomic<int> exitCode_{0};
  std::atomic<std::uint64_t> paintCount_{0};
};

template <class Fn>
auto App::RunOnUiThread(Fn&& fn, int timeoutMs) {
  using Result = std::decay_t<std::invoke_result_t<Fn>>;
  if constexpr (std::is_void_v<Result>) {
    const std::optional<bool> done = RunOnUiThread(
        [f = std::forward<Fn>(fn)]() mutable {
          f();
          return true;
        },
        timeoutMs);
    return done.has_value();
  } else {
    if (IsUiThread()) return std::optional<Result>(fn());
    auto state = std::make_shared<detail::UiCallState<Result>>();
    auto guard = std::make_shared<detail::UiCallGuard<Result>>(state);
    const bool posted = PostTask([guard, f = std::forward<Fn>(fn)]() mutable {
      guard->State().Finish(std::optional<Result>(f()));
    });
    if (!posted) return std::optional<Result>();
    guard.reset();  // from here on only the queue holds the guard
    return state->Wait(timeoutMs);
  }
}

}  // namespace window
