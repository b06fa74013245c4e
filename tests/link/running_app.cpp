/*
 * Hosts a window App on a second thread while the test thread lists its message boxes and answers
 * them. Both threads work on one heap object: the constructor starts App::Run with a frontend that
 * draws nothing, the calls in between go through the Automation, and the destructor ends the loop
 * before that object is freed.
 */
#include "running_app.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/window/app.h"
#include "platform/window/frontend.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;

// Shows nothing; only lets the UI loop sleep until something is posted.
class NoDisplay : public window::Frontend {
 public:
  void Present(const gdi::Bitmap&) override {}
  void PumpEvents(int timeoutMs) override {
    std::unique_lock lock(mutex_);
    // wake_ stays set until a pump consumes it, so a Wake that comes before the wait ends it at
    // once. A negative timeout becomes slices of 1000 ms.
    woken_.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 1000 : timeoutMs),
                    [this] { return wake_; });
    wake_ = false;
  }
  void Wake() override {
    {
      std::lock_guard lock(mutex_);
      wake_ = true;
    }
    woken_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool wake_ = false;
};

}  // namespace

struct RunningApp::Parts {
  window::App app;
  window::Automation automation{app};
  NoDisplay display;
  std::thread uiThread;
};

RunningApp::RunningApp() : parts_(std::make_unique<Parts>()) {
  parts_->uiThread = std::thread([parts = parts_.get()] { parts->app.Run(parts->display); });
}

RunningApp::~RunningApp() {
  parts_->app.Quit(0);
  parts_->uiThread.join();
}

std::vector<window::MessageBoxInfo> RunningApp::OpenBoxes() { return parts_->automation.OpenBoxes(); }

std::vector<window::MessageBoxInfo> RunningApp::WaitForBoxes(std::size_t count) {
  const auto giveUpAt = std::chrono::steady_clock::now() + 10s;
  std::vector<window::MessageBoxInfo> boxes = OpenBoxes();
  // After 10 seconds the list is returned as it is, so it can hold fewer than count boxes and the
  // caller has to check its size.
  while (boxes.size() < count && std::chrono::steady_clock::now() < giveUpAt) {
    std::this_thread::sleep_for(2ms);
    boxes = OpenBoxes();
  }
  return boxes;
}

std::string RunningApp::Answer(std::string_view button) { return parts_->automation.AnswerNewestBox(button); }

}  // namespace linktest
