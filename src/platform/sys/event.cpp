#include "platform/sys/event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace sys {
namespace {

using SteadyClock = std::chrono::steady_clock;

// One call of WaitFor. Events it waits on kick it when they are set; it then looks at them all.
struct Waiter {
  std::mutex mutex;
  std::condition_variable kicked;
  bool wasKicked = false;
};

std::optional<SteadyClock::time_point> DeadlineAfter(int timeoutMs) {
  if (timeoutMs < 0) return std::nullopt;
  return SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

struct Event::State {
  State(ResetMode resetMode, bool initiallySignalled) : mode(resetMode), signalled(initiallySignalled) {}

  // Takes the signal for a waiter; an auto-reset event gives it to one waiter only.
  // Called with mutex held.
  bool TryTake() {
    if (!signalled) return false;
    if (mode == ResetMode::Auto) signalled = false;
    return true;
  }

  const ResetMode mode;
  std::mutex mutex;
  std::condition_variable changed;
  bool signalled;
  std::vector<Waiter*> waiters;  // callers of WaitFor that wait on this event now
};

namespace {

// Named events of the process. An entry outlives its last Event only until the name is next used
// or that Event goes.
struct NamedEvents {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<Event::State>, std::less<>> byName;
};

NamedEvents& TheNamedEvents() {
  static NamedEvents named;
  return named;
}

}  // namespace

Event::Event(ResetMode mode, bool initiallySignalled, const std::string& name) : name_(name) {
  if (name.empty()) {
    state_ = std::make_shared<State>(mode, initiallySignalled);
    return;
  }
  NamedEvents& named = TheNamedEvents();
  std::lock_guard lock(named.mutex);
  std::weak_ptr<State>& entry = named.byName[name];
  state_ = entry.lock();
  if (!state_) {
    state_ = std::make_shared<State>(mode, initiallySignalled);
    entry = state_;
  }
}

Event::~Event() {
  if (name_.empty()) return;
  NamedEvents& named = TheNamedEvents();
  std::lock_guard lock(named.mutex);
  state_.reset();
  const auto it = named.byName.find(name_);
  if (it != named.byName.end() && it->second.expired()) named.byName.erase(it);
}

void Event::Set() {
  std::lock_guard lock(state_->mutex);
  state_->signalled = true;
  if (state_->mode == ResetMode::Manual)
    state_->changed.notify_all();
  else
    state_->changed.notify_one();
  // Under the event's lock, so that a waiter cannot unregister and vanish meanwhile.
  for (Waiter* waiter : state_->waiters) {
    std::lock_guard waiterLock(waiter->mutex);
    waiter->wasKicked = true;
    waiter->kicked.notify_one();
  }
}

void Event::Reset() {
  std::lock_guard lock(state_->mutex);
  state_->signalled = false;
}

bool Event::IsSet() const {
  std::lock_guard lock(state_->mutex);
  return state_->signalled;
}

bool Event::Wait(int timeoutMs) {
  State& state = *state_;
  std::unique_lock lock(state.mutex);
  const auto signalled = [&state] { return state.signalled; };
  if (const auto deadline = DeadlineAfter(timeoutMs)) {
    if (!state.changed.wait_until(lock, *deadline, signalled)) return false;
  } else {
    state.changed.wait(lock, signalled);
  }
  return state.TryTake();
}

int WaitFor(std::initializer_list<Event*> events, int timeoutMs) {
  // Positions count in the caller's list, so a null entry keeps its place and is never signalled.
  std::vector<Event::State*> states;
  for (Event* event : events) states.push_back(event != nullptr ? event->state_.get() : nullptr);
  // Nothing could ever wake the wait.
  if (std::all_of(states.begin(), states.end(), [](const Event::State* s) { return s == nullptr; }))
    return WAIT_TIMED_OUT;

  Waiter waiter;
  for (Event::State* state : states) {
    if (state == nullptr) continue;
    std::lock_guard lock(state->mutex);
    state->waiters.push_back(&waiter);
  }

  // Lock order is always event before waiter (as in Set); the events are looked at without the
  // waiter's lock, and a Set that comes after the look kicks the waiter, so none is missed.
  const auto deadline = DeadlineAfter(timeoutMs);
  int result = WAIT_TIMED_OUT;
  for (;;) {
    {
      std::lock_guard lock(waiter.mutex);
      waiter.wasKicked = false;
    }
    for (std::size_t i = 0; i < states.size() && result == WAIT_TIMED_OUT; ++i) {
      if (states[i] == nullptr) continue;
      std::lock_guard lock(states[i]->mutex);
      if (states[i]->TryTake()) result = static_cast<int>(i);
    }
    if (result != WAIT_TIMED_OUT) break;
    std::unique_lock lock(waiter.mutex);
    const auto wasKicked = [&waiter] { return waiter.wasKicked; };
    if (deadline) {
      if (!waiter.kicked.wait_until(lock, *deadline, wasKicked)) break;
    } else {
      waiter.kicked.wait(lock, wasKicked);
    }
  }

  for (Event::State* state : states) {
    if (state == nullptr) continue;
    std::lock_guard lock(state->mutex);
    auto& waiters = state->waiters;
    waiters.erase(std::find(waiters.begin(), waiters.end(), &waiter));
  }
  return result;
}

}  // namespace sys
