// The shared state behind App::RunOnUiThread: the caller waits on it, the UI thread fills it in.
//
// The posted task holds one reference and the caller another, so either side may go away first.
// When the task is dropped without running (the App quit first), the caller is released with no
// result instead of waiting forever.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace window::detail {

template <class Result>
class UiCallState {
 public:
  void Finish(std::optional<Result> result) {
    {
      std::lock_guard lock(mutex_);
      if (finished_) return;
      result_ = std::move(result);
      finished_ = true;
    }
    finishedChanged_.notify_all();
  }

  // Waits up to timeoutMs (negative: without limit); nothing on time-out or when abandoned.
  std::optional<Result> Wait(int timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto finished = [this] { return finished_; };
    if (timeoutMs < 0) {
      finishedChanged_.wait(lock, finished);
    } else if (!finishedChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished)) {
      return std::nullopt;
    }
    return std::move(result_);
  }

 private:
  std::mutex mutex_;
  std::condition_variable finishedChanged_;
  bool finished_ = false;
  std::optional<Result> result_;
};

// Releases the caller with no result if the task is destroyed before it ran.
template <class Result>
class UiCallGuard {
 public:
  explicit UiCallGuard(std::shared_ptr<UiCallState<Result>> state) : state_(std::move(state)) {}
  UiCallGuard(UiCallGuard&&) noexcept = default;
  UiCallGuard& operator=(UiCallGuard&&) noexcept = default;
  UiCallGuard(const UiCallGuard&) = delete;
  UiCallGuard& operator=(const UiCallGuard&) = delete;
  ~UiCallGuard() {
    if (state_) state_->Finish(std::nullopt);
  }
  UiCallState<Result>& State() { return *state_; }

 private:
  std::shared_ptr<UiCallState<Result>> state_;
};

}  // namespace window::detail
