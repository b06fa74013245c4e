// Follows the link thread through its steps, so tests wait for "connected" or "the sixth probe"
// instead of for the clock, and can act on the link thread at an exact step.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "irlink/ir_link.h"

namespace irlinktest {

class StepLog {
 public:
  // The hook for IrLinkSettings::onStep. The log must outlive the link.
  std::function<void(irlink::LinkStep, int)> Hook() {
    return [this](irlink::LinkStep step, int detail) { Record(step, detail); };
  }

  // Runs action on the link thread when the step with that detail comes, before the link goes on.
  void At(irlink::LinkStep step, int detail, std::function<void()> action) {
    std::lock_guard lock(mutex_);
    actions_.push_back({step, detail, std::move(action)});
  }

  // Waits until the step has come `count` times in all; false after timeoutMs.
  bool WaitFor(irlink::LinkStep step, int count = 1, int timeoutMs = 5000) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return CountLocked(step) >= count; });
  }

  int Count(irlink::LinkStep step) const {
    std::lock_guard lock(mutex_);
    return CountLocked(step);
  }

  std::vector<std::pair<irlink::LinkStep, int>> Steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
  }

 private:
  struct Action {
    irlink::LinkStep step;
    int detail;
    std::function<void()> run;
  };

  void Record(irlink::LinkStep step, int detail) {
    std::vector<std::function<void()>> due;
    {
      std::lock_guard lock(mutex_);
      for (Action& a : actions_) {
        if (a.step == step && a.detail == detail && a.run) due.push_back(std::exchange(a.run, nullptr));
      }
    }
    for (auto& run : due) run();
    {
      std::lock_guard lock(mutex_);
      steps_.push_back({step, detail});
    }
    changed_.notify_all();
  }

  int CountLocked(irlink::LinkStep step) const {
    int n = 0;
    for (const auto& s : steps_) n += s.first == step ? 1 : 0;
    return n;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<irlink::LinkStep, int>> steps_;
  std::vector<Action> actions_;
};

}  // namespace irlinktest
