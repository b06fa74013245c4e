/*
 * Checks events that threads use to signal each other, alone through Wait and in lists through
 * WaitFor. A manual event stays signalled until Reset, while an auto event gives its signal to one
 * successful wait. IsSet looks at the signal without taking it, so the tests use it to see what a
 * wait left behind. Waits with a limit of 0 serve as polls, and waits without a limit are used
 * where another thread must be woken, so a lost signal there shows as a hang.
 */
#include "platform/sys/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using sys::Event;
using sys::ResetMode;
using sys::WaitFor;

// A wait short enough for a test, long enough to be a real wait.
constexpr int SHORT_WAIT_MS = 20;

// The two waits are made in a row: the first shows the initial state, the second whether the first
// took the signal.
struct InitialStateCase {
  ResetMode mode;
  bool initiallySet;
  bool firstWait;
  bool secondWait;
};

TEST(Event, InitialStateAndResetMode) {
  const InitialStateCase cases[] = {
      {ResetMode::Manual, false, false, false},
      {ResetMode::Manual, true, true, true},  // stays signalled until Reset
      {ResetMode::Auto, false, false, false},
      {ResetMode::Auto, true, true, false},  // the first wait takes the signal
  };
  for (const auto& c : cases) {
    Event event(c.mode, c.initiallySet);
    const bool manual = c.mode == ResetMode::Manual;
    EXPECT_EQ(event.Wait(0), c.firstWait) << "manual " << manual << " set " << c.initiallySet;
    EXPECT_EQ(event.Wait(0), c.secondWait) << "manual " << manual << " set " << c.initiallySet;
  }
}

TEST(Event, ResetClearsAManualEvent) {
  Event event(ResetMode::Manual);
  event.Set();
  EXPECT_TRUE(event.IsSet());
  event.Reset();
  EXPECT_FALSE(event.IsSet());
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, WaitTimesOutWhenNothingSetsIt) {
  Event event(ResetMode::Manual);
  EXPECT_FALSE(event.Wait(SHORT_WAIT_MS));
}

TEST(Event, SetWakesAWaiterWithoutLimit) {
  Event event(ResetMode::Auto);
  std::atomic<bool> woken{false};
  std::thread waiter([&] { woken = event.Wait(sys::INFINITE); });
  // The waiter may not have begun to wait yet. The event keeps the signal until a wait takes it,
  // so either order wakes the thread.
  event.Set();
  waiter.join();
  EXPECT_TRUE(woken);
  EXPECT_FALSE(event.IsSet());
}

TEST(Event, ManualEventReleasesEveryWaiter) {
  Event event(ResetMode::Manual);
  std::atomic<int> released{0};
  // Wait's result is added as 0 or 1, so released counts the waits that succeeded.
  std::thread first([&] { released += event.Wait(sys::INFINITE); });
  std::thread second([&] { released += event.Wait(sys::INFINITE); });
  event.Set();
  first.join();
  second.join();
  EXPECT_EQ(released, 2);
  EXPECT_TRUE(event.IsSet());
}

// Two waiters, two Sets: if one Set released both, the second Set would find nobody and the event
// would stay signalled.
TEST(Event, AutoEventReleasesOneWaiterPerSet) {
  Event event(ResetMode::Auto);
  Event oneReleased(ResetMode::Auto);
  std::atomic<int> released{0};
  const auto wait = [&] {
    // Counted before oneReleased is set, so the main thread goes on only after the first release
    // has been recorded.
    if (event.Wait(sys::INFINITE)) ++released;
    oneReleased.Set();
  };
  std::thread first(wait);
  std::thread second(wait);
  event.Set();
  // The second Set must not come before the first signal is taken. Setting an auto event that is
  // already signalled adds nothing, so one waiter would then sleep for good.
  ASSERT_TRUE(oneReleased.Wait(sys::INFINITE));
  event.Set();
  first.join();
  second.join();
  EXPECT_EQ(released, 2);
  EXPECT_FALSE(event.IsSet());
}

TEST(Event, NamedEventsOfOneNameAreOneEvent) {
  Event done(ResetMode::Auto, false, "DONE_EVENT");
  Event sameName(ResetMode::Manual, true, "DONE_EVENT");  // mode and state of the first one stand
  Event otherName(ResetMode::Auto, false, "OTHER_EVENT");
  Event unnamed(ResetMode::Auto);
  Event alsoUnnamed(ResetMode::Auto);
  EXPECT_FALSE(sameName.IsSet());

  done.Set();
  EXPECT_FALSE(otherName.IsSet());
  // The wait goes through the object that asked for manual mode, yet it takes the signal set
  // through the other one.
  EXPECT_TRUE(sameName.Wait(0));
  EXPECT_FALSE(done.IsSet()) << "still auto-reset: the wait through the other object took it";

  unnamed.Set();
  EXPECT_FALSE(alsoUnnamed.IsSet());
}

TEST(Event, ANameComesFreeWhenItsLastEventGoes) {
  {
    // The block ends this event's life before the second is made. If the name were still held, the
    // second would join an event that is already set.
    Event first(ResetMode::Manual, true, "kq3-test-event");
  }
  Event second(ResetMode::Manual, false, "kq3-test-event");
  EXPECT_FALSE(second.IsSet());
}

TEST(WaitFor, ReturnsTheFirstSignalledEventAndTakesOnlyThat) {
  Event work(ResetMode::Auto);
  Event stop(ResetMode::Auto);
  EXPECT_EQ(WaitFor({&work, &stop}, 0), sys::WAIT_TIMED_OUT);
  EXPECT_EQ(WaitFor({&work, &stop}, SHORT_WAIT_MS), sys::WAIT_TIMED_OUT);

  stop.Set();
  EXPECT_EQ(WaitFor({&work, &stop}, 0), 1);
  EXPECT_FALSE(stop.IsSet());

  work.Set();
  stop.Set();
  // With both signalled the lower index wins, and the later event keeps its signal for the next
  // call.
  EXPECT_EQ(WaitFor({&work, &stop}, 0), 0);
  EXPECT_TRUE(stop.IsSet());
  EXPECT_EQ(WaitFor({&work, &stop}, 0), 1);
}

TEST(WaitFor, LeavesAManualEventSignalled) {
  Event manual(ResetMode::Manual);
  manual.Set();
  EXPECT_EQ(WaitFor({&manual}, 0), 0);
  EXPECT_TRUE(manual.IsSet());
}

TEST(WaitFor, NothingToWaitForTimesOutAtOnce) {
  // INFINITE is passed on purpose: with no event that could ever be set, a real wait would never
  // end.
  EXPECT_EQ(WaitFor({}, sys::INFINITE), sys::WAIT_TIMED_OUT);
  EXPECT_EQ(WaitFor({nullptr}, sys::INFINITE), sys::WAIT_TIMED_OUT);
}

TEST(WaitFor, AMissingEventKeepsItsPlaceInTheList) {
  Event stop(ResetMode::Manual, true);
  // The null entry is skipped but still counted, so the result is the event's index in the
  // caller's list.
  EXPECT_EQ(WaitFor({nullptr, &stop}, 0), 1);
}

TEST(WaitFor, WakesOnASetFromAnotherThread) {
  Event work(ResetMode::Auto);
  Event stop(ResetMode::Manual);
  // -2 is no index in the list, so the check fails if the waiter never stores a result.
  std::atomic<int> which{-2};
  std::thread waiter([&] { which = WaitFor({&work, &stop}, sys::INFINITE); });
  stop.Set();
  waiter.join();
  EXPECT_EQ(which, 1);
}

// A worker that waits for work or its stop request, answered many times: a lost wake-up between
// looking at the events and going to sleep would hang here.
TEST(WaitFor, NoWakeUpIsLostInAPingPong) {
  constexpr int ROUNDS = 2000;
  Event ping(ResetMode::Auto);
  Event pong(ResetMode::Auto);
  Event stop(ResetMode::Manual);
  // A plain int is enough: only the worker changes it, and the main thread reads it after the
  // join.
  int answered = 0;
  std::thread worker([&] {
    // Index 0 is ping; stop is index 1 and ends the loop.
    while (WaitFor({&ping, &stop}, sys::INFINITE) == 0) {
      ++answered;
      pong.Set();
    }
  });
  for (int i = 0; i < ROUNDS; ++i) {
    ping.Set();
    // Waiting for the answer before the next Set keeps two pings from merging into one signal, so
    // each round is counted once.
    ASSERT_TRUE(pong.Wait(sys::INFINITE));
  }
  stop.Set();
  worker.join();
  EXPECT_EQ(answered, ROUNDS);
}

}  // namespace
