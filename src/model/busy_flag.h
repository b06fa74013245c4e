// A re-entry guard: a call that finds its flag already set does nothing and returns, and the flag
// is cleared on every way out of the call that set it.
//
// The dispatcher and each parser have one. Only the receive thread calls them, so the flag never
// trips in a normal run; it keeps a stray second caller from working on half-updated state.
#pragma once

#include <atomic>

namespace model {

class BusyScope {
 public:
  explicit BusyScope(std::atomic<bool>& flag) : flag_(flag), entered_(!flag.exchange(true)) {}
  ~BusyScope() {
    if (entered_) flag_.store(false);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

  // False when the flag was already set: the caller returns at once.
  bool Entered() const { return entered_; }

 private:
  std::atomic<bool>& flag_;
  bool entered_;
};

}  // namespace model
