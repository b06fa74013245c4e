#include "platform/window/app.h"

#include <atomic>
#include <chrono>
#include <utility>

#include "platform/window/display.h"
#include "platform/window/edit_box.h"
#include "platform/window/frame_wnd.h"
#include "platform/window/input_router.h"
#include "platform/window/message_box_list.h"
#include "platform/window/message_queue.h"
#include "platform/window/screen_geometry.h"
#include "platform/window/wnd.h"

namespace window {

namespace {

std::atomic<App*> g_app{nullptr};

// How long the loop waits for input before it looks at its state again. Posts wake it at once;
// this only bounds the wait should a wake-up ever be lost, so it is long: every pass on an idle
// line is a wake-up of the UI thread.
constexpr int INPUT_WAIT_MS = 1000;
// Repaints follow one another at most at a display's rate: what invalidates within one frame of
// the last repaint is drawn by the next one, however many refreshes asked for it.
constexpr std::chrono::microseconds PAINT_INTERVAL{16667};

// Latin-1 from UTF-8: what the edit boxes and fonts hold. Anything beyond U+00FF, and broken
// sequences, become '?' so that typed text never turns into bytes nobody typed.
static_assert(App::MAX_TYPED_CHARACTERS == EditBox::DEFAULT_TEXT_LIMIT, "typing stops where the largest box is full");

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    unsigned codePoint = lead & (0x3Fu >> (length - 1));
    bool valid = length > 1 && i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    if (!valid) length = 1;
    out += valid && codePoint <= 0xFF ? static_cast<char>(codePoint) : '?';
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace

App::App()
    : queue_(std::make_unique<MessageQueue>()),
      display_(std::make_unique<Display>()),
      input_(std::make_unique<InputRouter>(*this)),
      boxes_(std::make_unique<MessageBoxList>()),
      uiThread_(std::this_thread::get_id()) {
  App* expected = nullptr;
  g_app.compare_exchange_strong(expected, this);
}

App::~App() {
  boxes_->Shutdown();
  queue_->Close();
  App* expected = this;
  g_app.compare_exchange_strong(expected, nullptr);
}

App* App::Instance() { return g_app.load(); }

bool App::IsUiThread() const { return std::this_thread::get_id() == uiThread_.load(); }

int App::Run(Frontend& frontend) { return Run(frontend, {}); }

int App::Run(Frontend& frontend, const std::function<bool()>& initInstance) {
  uiThread_ = std::this_thread::get_id();
  SetFrontend(&frontend);
  if (initInstance && !quitting_ && !initInstance()) Quit(1);
  RunLoop({}, false);
  SetFrontend(nullptr);
  return exitCode_.load();
}

void App::SetFrontend(Frontend* frontend) {
  frontend_ = frontend;
  queue_->SetWaker(frontend);
  if (frontend != nullptr) {
    if (mainFrame_ != nullptr) frontend->SetTitle(mainFrame_->GetWindowText());
    // Whatever was drawn before the frontend came is shown at once.
    RequestPaint();
  }
}

void App::Quit(int exitCode) {
  if (quitting_.exchange(true)) return;
  exitCode_ = exitCode;
  boxes_->Shutdown();
  queue_->Close();
}

bool App::IsQuitting() const { return quitting_.load(); }

bool App::PostMessage(Wnd* target, unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  return queue_->Post({Message{target, id, wParam, lParam}, {}});
}

bool App::PostTask(std::function<void()> task) {
  if (!task) return false;
  return queue_->Post({Message{}, std::move(task)});
}

bool App::WaitIdle(int timeoutMs) { return queue_->WaitIdle(timeoutMs); }

void App::RunModalLoop(const std::function<bool()>& done) { RunLoop(done, false); }

void App::RunUntilIdle() { RunLoop({}, true); }

void App::RunLoop(const std::function<bool()>& done, bool stopWhenIdle) {
  while (!quitting_ && !(done && done())) {
    if (std::optional<QueuedItem> item = queue_->TryPop()) {
      if (item->task) {
        item->task();
      } else {
        Dispatch(item->message);
      }
      continue;
    }
    if (paintPending_) {
      // Until the frame is due, the loop goes on taking what is posted (and input): those
      // refreshes share this repaint.
      if (const int waitMs = MsUntilPaintDue(); waitMs > 0) {
        WaitForInput(waitMs);
        continue;
      }
      Paint();
      continue;
    }
    if (!queue_->MarkIdleIfEmpty()) continue;
    if (stopWhenIdle) return;
    WaitForInput(INPUT_WAIT_MS);
  }
}

int App::MsUntilPaintDue() const {
  const auto due = lastPaint_ + PAINT_INTERVAL;
  const auto now = std::chrono::steady_clock::now();
  if (now >= due) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
}

void App::WaitForInput(int timeoutMs) {
  if (frontend_ != nullptr) {
    frontend_->PumpEvents(timeoutMs);
  } else {
    queue_->WaitForItem(timeoutMs);
  }
}

void App::Dispatch(Message& message) {
  Wnd* target = message.target != nullptr ? message.target : mainFrame_;
  if (target == nullptr || !Wnd::IsLive(target)) return;
  target->SendMessage(message.id, message.wParam, message.lParam);
}

void App::SetMainFrame(FrameWnd* frame) {
  mainFrame_ = frame;
  if (frame != nullptr && frontend_ != nullptr) frontend_->SetTitle(frame->GetWindowText());
}

void App::OnTitleChanged() {
  if (frontend_ != nullptr && mainFrame_ != nullptr) frontend_->SetTitle(mainFrame_->GetWindowText());
}

void App::RequestPaint() {
  if (!IsUiThread()) {
    PostTask([this] { RequestPaint(); });
    return;
  }
  if (!paintPending_) queue_->MarkBusy();
  paintPending_ = true;
}

void App::PaintNow() {
  if (IsUiThread()) Paint();
}

void App::Paint() {
  paintPending_ = false;
  lastPaint_ = std::chrono::steady_clock::now();
  if (mainFrame_ != nullptr && Wnd::IsLive(mainFrame_)) display_->PaintWindows(*mainFrame_);
  const bool toolTip = mainFrame_ != nullptr && Wnd::IsLive(mainFrame_) && mainFrame_->IsWindowVisible() &&
                       mainFrame_->GetCommandBar().ShowsToolTip();
  // Most repaints have nothing over the windows; the display then presents its base image as it
  // is. A box that opens meanwhile asks for a repaint of its own.
  std::function<void(gdi::Dc&)> overlays;
  if (toolTip || boxes_->AnyOpen()) {
    overlays = [this, toolTip](gdi::Dc& dc) {
      if (toolTip) mainFrame_->GetCommandBar().DrawToolTipOverlay(dc);
      boxes_->Draw(dc);
    };
  }
  const gdi::Bitmap& presented = display_->Compose(overlays);
  ++paintCount_;
  if (frontend_ != nullptr) frontend_->Present(presented);
}

void App::PostTap(gdi::Point display) {
  PostStylusDown(display);
  PostStylusUp(display);
}

void App::PostClientTap(gdi::Point client) { PostTap(ClientToDisplay(client)); }

void App::PostStylusDown(gdi::Point display) {
  PostTask([this, display] { input_->StylusDown(display); });
}

void App::PostStylusUp(gdi::Point display) {
  PostTask([this, display] { input_->StylusUp(display); });
}

void App::PostKey(unsigned virtualKey) {
  PostKeyDown(virtualKey);
  PostKeyUp(virtualKey);
}

void App::PostKeyDown(unsigned virtualKey, unsigned repeatCount) {
  PostTask([this, virtualKey, repeatCount] { input_->KeyDown(virtualKey, repeatCount); });
}

void App::PostKeyUp(unsigned virtualKey) {
  PostTask([this, virtualKey] { input_->KeyUp(virtualKey); });
}

void App::PostCommand(unsigned commandId) {
  PostTask([this, commandId] { input_->Command(commandId); });
}

void App::PostText(std::string utf8Text) {
  // Every character is a message to the focused control; more than a box holds would only keep
  // the UI thread busy with characters that cannot go in.
  std::string latin1 = Utf8ToLatin1(utf8Text);
  if (latin1.size() > MAX_TYPED_CHARACTERS) latin1.resize(MAX_TYPED_CHARACTERS);
  PostTask([this, text = std::move(latin1)] { input_->Text(text); });
}

}  // namespace window
