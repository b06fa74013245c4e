// Events: a signalled/unsignalled flag that threads wait on, the handheld's only way for one thread
// to wake another. A manual-reset event stays signalled until Reset and releases every waiter; an
// auto-reset event releases one waiter and clears itself in doing so.
//
// Named events are shared within the process: a second Event created with the name of one that
// still exists refers to the same event (its own reset mode and initial state are then ignored,
// as on the handheld), so the wave-output device and the click generator meet at "DONE_EVENT".
// Unnamed events are private to their object.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>

namespace sys {

// Wait without a time limit.
inline constexpr int INFINITE = -1;
// WaitFor's result when no event was signalled in time.
inline constexpr int WAIT_TIMED_OUT = -1;

enum class ResetMode { Manual, Auto };

class Event {
 public:
  explicit Event(ResetMode mode, bool initiallySignalled = false, const std::string& name = {});
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // True when the event was (or became) signalled within timeoutMs, false on time-out. INFINITE
  // (or any negative value) waits without limit; 0 only tests. An auto-reset event is cleared by
  // the wait that it releases.
  bool Wait(int timeoutMs);
  // The state right now, without waiting and without clearing an auto-reset event.
  bool IsSet() const;

  struct State;  // shared by the Events of one name; defined in event.cpp

 private:
  friend int WaitFor(std::initializer_list<Event*> events, int timeoutMs);
  std::string name_;
  std::shared_ptr<State> state_;
};

// Waits until any one of the events is signalled and returns its position in the list (the
// first one when several are), clearing it if it is auto-reset; WAIT_TIMED_OUT after timeoutMs.
// Lets a worker wait for its work and for its stop request at once. A null entry keeps its place
// and is never signalled; with no event at all the result is WAIT_TIMED_OUT at once.
int WaitFor(std::initializer_list<Event*> events, int timeoutMs);

}  // namespace sys
