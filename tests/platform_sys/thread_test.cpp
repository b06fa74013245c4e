/*
 * Takes one worker thread object through its life: create, suspended start, resume, join, exit
 * code and reuse. Where a check needs the worker at a known point, the entry blocks on an event,
 * so the answer cannot depend on timing. The entries capture locals by reference, and a join, by
 * call or by destructor, ends the worker before those locals go.
 */
#include "platform/sys/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/sys/event.h"

namespace {

using sys::Event;
using sys::ResetMode;
using sys::Thread;

TEST(Thread, RunsAtOnceWhenNotSuspendedAndKeepsItsResult) {
  Thread thread;
  ASSERT_TRUE(thread.Create([] { return 42u; }, false));
  ASSERT_TRUE(thread.Join());
  EXPECT_EQ(thread.ExitCode(), 42u);
  EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, SuspendedThreadWaitsForResume) {
  Event started(ResetMode::Manual);
  Event release(ResetMode::Manual);
  Thread thread;
  ASSERT_TRUE(thread.Create(
      [&] {
        started.Set();
        release.Wait(sys::INFINITE);
        return 7u;
      },
      true));
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_FALSE(started.IsSet());
  thread.Resume();
  ASSERT_TRUE(started.Wait(sys::INFINITE));
  // The entry is still blocked on release, so it cannot have returned yet.
  EXPECT_TRUE(thread.IsRunning());
  release.Set();
  ASSERT_TRUE(thread.Join());
  EXPECT_EQ(thread.ExitCode(), 7u);
  EXPECT_FALSE(thread.IsRunning());
}

// The link thread is resumed every time the user switches the interface on; it must start once.
TEST(Thread, ResumeStartsTheEntryOnceHoweverOftenAndFromWhereverItComes) {
  std::atomic<int> runs{0};
  Event release(ResetMode::Manual);
  Thread thread;
  ASSERT_TRUE(thread.Create(
      [&] {
        ++runs;
        release.Wait(sys::INFINITE);
        return 0u;
      },
      true));
  // Four threads make 200 calls in all and race for the first start.
  std::vector<std::thread> resumers;
  for (int i = 0; i < 4; ++i)
    resumers.emplace_back([&] {
      for (int j = 0; j < 50; ++j) thread.Resume();
    });
  for (auto& r : resumers) r.join();
  release.Set();
  // The calls so far met a suspended or blocked entry; this one may meet it ending, and the one
  // after Join meets a joined thread.
  thread.Resume();
  ASSERT_TRUE(thread.Join());
  thread.Resume();
  EXPECT_EQ(runs, 1);
}

TEST(Thread, JoiningAThreadNeverResumedEndsItWithoutRunningTheEntry) {
  bool ran = false;
  Thread thread;
  ASSERT_TRUE(thread.Create(
      [&] {
        ran = true;
        return 1u;
      },
      true));
  ASSERT_TRUE(thread.Join());
  EXPECT_FALSE(ran);
  // The entry would have returned 1, so 0 also shows that it did not run.
  EXPECT_EQ(thread.ExitCode(), 0u);
  thread.Resume();
  EXPECT_FALSE(ran);
}

TEST(Thread, DestructorWaitsForAWorkerThatWasToldToStop) {
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
  Event wakeUp(ResetMode::Auto);
  {
    Thread thread;
    ASSERT_TRUE(thread.Create(
        [&] {
          while (!stop) wakeUp.Wait(sys::INFINITE);
          finished = true;
          return 0u;
        },
        false));
    // The flag goes first: a worker woken before it was set would see false and wait again, with
    // no second Set to come.
    stop = true;
    wakeUp.Set();
  }
  EXPECT_TRUE(finished);
}

TEST(Thread, RefusesASecondCreateAndAnEmptyEntry) {
  Thread empty;
  EXPECT_FALSE(empty.Create({}, false));
  EXPECT_FALSE(empty.Join());

  Thread thread;
  ASSERT_TRUE(thread.Create([] { return 0u; }, true));
  EXPECT_FALSE(thread.Create([] { return 0u; }, false));
  thread.Resume();
  ASSERT_TRUE(thread.Join());
  // Once joined, the object may hold a new thread.
  ASSERT_TRUE(thread.Create([] { return 5u; }, false));
  ASSERT_TRUE(thread.Join());
  EXPECT_EQ(thread.ExitCode(), 5u);
}

TEST(Thread, JoinFromTheThreadItselfFailsInsteadOfHanging) {
  Thread thread;
  // Starts true, so the test passes only if the inner Join really returned false.
  std::atomic<bool> selfJoin{true};
  ASSERT_TRUE(thread.Create(
      [&] {
        selfJoin = thread.Join();
        return 0u;
      },
      false));
  ASSERT_TRUE(thread.Join());
  EXPECT_FALSE(selfJoin);
}

}  // namespace
