// The application's queue: order across threads, coalesced repaints, idle detection, tasks on
// the UI thread, and the end of the loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>

#include "frontend/headless/headless_frontend.h"
#include "support/frame_keeping_frontend.h"
#include "platform/window/app.h"
#include "platform/window/screen_geometry.h"
#include "window_test_support.h"

namespace {

using window::App;
using window_test::CountingView;
using window_test::RecordingFrame;
using window_test::WM_TEST_REFRESH;
using window_test::WM_TEST_SEQUENCE;

// Gives 10000 refreshes and 10000 / 10 = 1000 numbered messages per flood.
constexpr int REFRESHES = 10000;
constexpr int REFRESHES_PER_OTHER = 10;
constexpr int IDLE_WAIT_MS = 10000;

// A frame with one active counting view, made and painted once on the test's thread.
class QueueTest : public ::testing::Test {
 protected:
  // Drains the first paint, so every test starts from draws == 1 and a later count of 2 means
  // exactly one more repaint.
  void SetUp() override {
    ASSERT_TRUE(frame.Create());
    view = static_cast<CountingView*>(
        frame.AdoptView(std::make_unique<CountingView>(), "Counting", window::AFX_IDW_PANE_FIRST));
    ASSERT_NE(view, nullptr);
    frame.SetActiveView(view);
    app.RunUntilIdle();
    ASSERT_EQ(view->draws, 1);
  }

  // Posts the flood: REFRESHES refreshes with a numbered other message after every tenth.
  void PostFlood() {
    std::uintptr_t next = 0;
    for (int i = 0; i < REFRESHES; ++i) {
      app.PostMessage(nullptr, WM_TEST_REFRESH);
      // Sent at i = 0, 10, 20 and so on up to 9990, which numbers the messages 0 to 999.
      if (i % REFRESHES_PER_OTHER == 0) app.PostMessage(nullptr, WM_TEST_SEQUENCE, next++);
    }
  }

  static std::vector<std::uintptr_t> ExpectedSequence() {
    std::vector<std::uintptr_t> expected(REFRESHES / REFRESHES_PER_OTHER);
    std::iota(expected.begin(), expected.end(), 0);
    return expected;
  }

  // Members are destroyed in reverse order, so the frame goes while the app still exists. The view
  // was handed to the frame, and this pointer only borrows it.
  App app;
  RecordingFrame frame;
  CountingView* view = nullptr;
};

TEST_F(QueueTest, FloodPostedWhileTheUiIsBusyEndsInOneRepaint) {
  std::mutex mutex;
  std::condition_variable changed;
  bool producerDone = false;
  // The UI thread is held in a task until the other thread has posted everything, so the whole
  // flood is waiting in the queue when the loop gets to it.
  app.PostTask([&] {
    std::unique_lock lock(mutex);
    // The predicate covers both orders: if the producer finished before this task began, the wait
    // returns at once instead of missing the notification.
    changed.wait(lock, [&] { return producerDone; });
  });
  std::thread producer([&] {
    PostFlood();
    {
      std::lock_guard lock(mutex);
      producerDone = true;
    }
    changed.notify_all();
  });
  // Cannot get past the held task until the flood is complete, so the producer must already be
  // running here.
  app.RunUntilIdle();
  producer.join();

  EXPECT_EQ(frame.refreshes, REFRESHES);
  EXPECT_EQ(frame.sequence, ExpectedSequence());
  // One draw from SetUp and one for all 10000 refreshes.
  EXPECT_EQ(view->draws, 2);
}

TEST_F(QueueTest, RepaintWaitsUntilNoOtherMessageIsPending) {
  std::vector<int> drawsSeen;
  app.PostMessage(nullptr, WM_TEST_REFRESH);
  // The refresh is ahead of these tasks, so the view already needs painting when they run. Each
  // still sees 1, because the paint yields to whatever is queued.
  for (int i = 0; i < 3; ++i) app.PostTask([&] { drawsSeen.push_back(view->draws); });
  app.RunUntilIdle();
  EXPECT_EQ(drawsSeen, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(view->draws, 2);
}

TEST_F(QueueTest, ConcurrentFloodKeepsEveryOtherMessageInOrder) {
  frontend::HeadlessFrontend headless;
  std::atomic<bool> idle{false};
  std::thread producer([&] {
    PostFlood();
    // Waits for the queue to drain before quitting, so the counts below cover the whole flood.
    idle = app.WaitIdle(IDLE_WAIT_MS);
    app.Quit(7);
  });
  EXPECT_EQ(app.Run(headless), 7);
  producer.join();

  EXPECT_TRUE(idle);
  EXPECT_EQ(frame.refreshes, REFRESHES);
  EXPECT_EQ(frame.sequence, ExpectedSequence());
  EXPECT_GE(view->draws, 2);
  // How many repaints fit between posts depends on timing, so only bounds are checked: at least
  // one after SetUp's, and at most one per refresh plus SetUp's, 10001.
  EXPECT_LE(view->draws, REFRESHES + 1);
  RecordProperty("repaints", view->draws);
}

// A board that streams without pause keeps the queue running dry and filling again: its refreshes
// are drawn at most once a display frame (60 a second), and the last one is drawn all the same.
TEST_F(QueueTest, SteadyRefreshesShareOneRepaintADisplayFrame) {
  frontend::HeadlessFrontend headless;
  int drawsBeforeLast = 0, drawsAfterLast = 0;
  double seconds = 0;
  std::thread producer([&] {
    app.RunOnUiThread([] {});
    const int drawsAtStart = app.RunOnUiThread([&] { return view->draws; }).value_or(-1);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300)) {
      app.PostMessage(nullptr, WM_TEST_REFRESH);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    drawsBeforeLast = app.RunOnUiThread([&] { return view->draws; }).value_or(-1);
    app.PostMessage(nullptr, WM_TEST_REFRESH);
    app.WaitIdle(IDLE_WAIT_MS);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    drawsAfterLast = app.RunOnUiThread([&] { return view->draws; }).value_or(-1);
    drawsAfterLast -= drawsAtStart;
    drawsBeforeLast -= drawsAtStart;
    app.Quit(0);
  });
  app.Run(headless);
  producer.join();
  EXPECT_GT(frame.refreshes, 100);
  EXPECT_EQ(drawsAfterLast, drawsBeforeLast + 1) << "the last refresh is drawn";
  EXPECT_LE(drawsAfterLast, static_cast<int>(seconds * 60.0) + 2) << frame.refreshes << " refreshes in " << seconds << " s";
  RecordProperty("repaints", drawsAfterLast);
}

// Counts the wake-ups the queue asks for; waits for nothing.
class WakeCountingFrontend : public window::Frontend {
 public:
  void Present(const gdi::Bitmap&) override {}
  void PumpEvents(int) override {}
  void Wake() override { ++wakes; }
  // Atomic because Wake is called on whichever thread posts.
  std::atomic<int> wakes{0};
};

// Only the post that finds the queue empty wakes the UI thread: it pops everything queued behind
// that one before it waits again, so a batch costs one wake-up, from whichever thread posts.
TEST_F(QueueTest, ABatchOfPostsWakesTheUiThreadOnce) {
  WakeCountingFrontend counting;
  app.SetFrontend(&counting);
  app.RunUntilIdle();
  // Attaching the frontend and draining may wake it too; counting starts from here with an empty
  // queue.
  counting.wakes = 0;

  std::thread poster([&] {
    for (int i = 0; i < 5; ++i) app.PostMessage(nullptr, WM_TEST_REFRESH);
  });
  // Joined before the task is posted, so the task surely finds five messages queued and must not
  // add a wake-up.
  poster.join();
  app.PostTask([&] { frame.sequence.push_back(1); });
  EXPECT_EQ(counting.wakes, 1);

  app.RunUntilIdle();
  EXPECT_EQ(frame.refreshes, 5);
  EXPECT_EQ(frame.sequence, std::vector<std::uintptr_t>{1});
  app.PostMessage(nullptr, WM_TEST_SEQUENCE, 2);
  app.PostMessage(nullptr, WM_TEST_SEQUENCE, 3);
  EXPECT_EQ(counting.wakes, 2) << "the first post after the queue ran dry wakes it again";
  app.Quit(0);
  EXPECT_EQ(counting.wakes, 3) << "the close wakes it";
  // The app belongs to the fixture and outlives this local frontend, so it must let go of it
  // first.
  app.SetFrontend(nullptr);
}

TEST_F(QueueTest, MessagesAndTasksRunInPostOrder) {
  std::vector<std::uintptr_t> order;
  app.PostMessage(nullptr, WM_TEST_SEQUENCE, 1);
  app.PostTask([&] { frame.sequence.push_back(2); });
  // Addressed to the frame, while the first message has no target. Both end up in frame.sequence,
  // so one list shows the order of both kinds and of the tasks.
  app.PostMessage(&frame, WM_TEST_SEQUENCE, 3);
  app.PostTask([&] { frame.sequence.push_back(4); });
  app.RunUntilIdle();
  EXPECT_EQ(frame.sequence, (std::vector<std::uintptr_t>{1, 2, 3, 4}));
}

TEST_F(QueueTest, WaitIdleReturnsOnlyOnceTheRepaintIsPresented) {
  kq3test::FrameKeepingFrontend headless;
  std::uint64_t presentsBefore = 0;
  std::uint64_t presentsAfter = 0;
  int drawsAfter = 0;
  bool idle = false;
  std::thread driver([&] {
    app.RunOnUiThread([] {});  // the loop runs, with the frontend attached
    // Lets earlier painting settle, so the count taken next is a steady baseline for the single
    // refresh that follows.
    app.WaitIdle(IDLE_WAIT_MS);
    presentsBefore = headless.PresentCount();
    app.PostMessage(nullptr, WM_TEST_REFRESH);
    idle = app.WaitIdle(IDLE_WAIT_MS);
    presentsAfter = headless.PresentCount();
    // Read on the UI thread, where the view is painted. If the call is refused, -1 makes the check
    // below fail.
    drawsAfter = app.RunOnUiThread([&] { return view->draws; }).value_or(-1);
    app.Quit(0);
  });
  app.Run(headless);
  driver.join();
  EXPECT_TRUE(idle);
  EXPECT_EQ(presentsAfter, presentsBefore + 1);
  EXPECT_EQ(drawsAfter, 2);
  const gdi::Bitmap last = headless.LastFrame();
  EXPECT_EQ(last.GetPixel(120, window::CLIENT_AREA_RECT.top + 100), gdi::Rgb(0, 128, 0));
}

TEST_F(QueueTest, InvalidateFromAnotherThreadRepaintsOnTheUiThread) {
  std::thread worker([&] { view->Invalidate(false); });
  // The worker has ended before the loop runs, so the repaint can only come from RunUntilIdle on
  // this thread.
  worker.join();
  app.RunUntilIdle();
  EXPECT_EQ(view->draws, 2);
}

TEST_F(QueueTest, RunOnUiThreadAnswersFromTheLoopAndNothingOnceQuit) {
  frontend::HeadlessFrontend headless;
  std::optional<int> answer;
  std::optional<int> afterQuit;
  bool voidDone = false;
  std::thread driver([&] {
    // 0 refreshes + 41 + 1 gives 42 only when the lambda runs on the UI thread; anywhere else it
    // gives 41.
    answer = app.RunOnUiThread([&] { return frame.refreshes + 41 + (app.IsUiThread() ? 1 : 0); });
    voidDone = app.RunOnUiThread([&] { frame.sequence.push_back(9); });
    app.Quit(0);
    afterQuit = app.RunOnUiThread([] { return 1; });
  });
  app.Run(headless);
  driver.join();
  EXPECT_EQ(answer, 42);
  EXPECT_TRUE(voidDone);
  EXPECT_EQ(afterQuit, std::nullopt);
  // Once the app is quitting, a post is refused and says so by returning false.
  EXPECT_FALSE(app.PostMessage(nullptr, WM_TEST_SEQUENCE));
}

// A window that exists only for a while.
class ShortLivedWindow : public window::Wnd {
 public:
  // The counter lives outside the window, so it can still be read after the window is gone.
  explicit ShortLivedWindow(int& received) : received_(received) {}
  std::intptr_t OnAppMessage(unsigned, std::uintptr_t, std::intptr_t) override {
    ++received_;
    return 1;
  }

 private:
  int& received_;
};

TEST_F(QueueTest, MessagesForADestroyedWindowAreDropped) {
  int received = 0;
  {
    ShortLivedWindow shortLived(received);
    shortLived.PostMessage(WM_TEST_SEQUENCE);
  }
  auto survivor = std::make_unique<ShortLivedWindow>(received);
  survivor->PostMessage(WM_TEST_SEQUENCE);
  app.RunUntilIdle();
  // The first message was still queued when its window was destroyed. The survivor's message
  // accounts for the 1, which also shows that delivery still works.
  EXPECT_EQ(received, 1);
}

TEST_F(QueueTest, QuitFromAnotherThreadEndsRunWithItsCode) {
  frontend::HeadlessFrontend headless;
  // Quit may come before or after Run starts; the code must be 3 either way.
  std::thread quitter([&] { app.Quit(3); });
  EXPECT_EQ(app.Run(headless), 3);
  quitter.join();
  EXPECT_TRUE(app.IsQuitting());
  EXPECT_FALSE(app.WaitIdle(0));
}

TEST_F(QueueTest, InitInstanceThatFailsQuitsWithCodeOne) {
  frontend::HeadlessFrontend headless;
  // Nobody calls Quit here: the start-up function's false alone ends Run, with code 1.
  EXPECT_EQ(app.Run(headless, [] { return false; }), 1);
}

}  // namespace
