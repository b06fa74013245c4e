// Message boxes: modal on the UI thread through a nested loop, blocking only the caller on any
// other thread, listed oldest first, answered by a tap or by the automation, drawn over the
// display.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "frontend/headless/headless_frontend.h"
#include "platform/window/app.h"
#include "platform/window/automation.h"
#include "platform/window/message_box.h"
#include "platform/window/message_box_layout.h"
#include "platform/window/screen_geometry.h"
#include "platform/window/ui_colors.h"
#include "support/ui_targets.h"
#include "window_test_support.h"

namespace {

using kq3test::COMMAND_MAIN_MENU;
using window::App;
using window::Automation;
using window::MessageBoxInfo;
using window_test::CountingView;
using window_test::RecordingFrame;
using window_test::WM_TEST_REFRESH;
using window_test::WM_TEST_SEQUENCE;

// Ten seconds as the limit for a wait, after which WaitIdle answers false and the assertion around
// it fails.
constexpr int IDLE_WAIT_MS = 10000;

// Each test has two sides: the test's own thread runs the loop and so is the UI thread, while a
// driver thread posts input, reads state and answers boxes. State that the loop changes is read
// through RunOnUiThread while it runs.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.Create());
    // The cast holds because the view handed over is a CountingView. From here on the frame owns
    // it, and view is only a borrowed pointer.
    view = static_cast<CountingView*>(
        frame.AdoptView(std::make_unique<CountingView>(), "Counting", window::AFX_IDW_PANE_FIRST));
    frame.SetActiveView(view);
  }

  // Runs the UI loop on this thread while driver acts from another, then ends the loop.
  void RunWithDriver(const std::function<void()>& driver) {
    std::thread driving([&] {
      app.RunOnUiThread([] {});  // the loop runs
      app.WaitIdle(IDLE_WAIT_MS);
      driver();
      // Reached even if an assertion in the driver fails, because that only returns from the
      // driver's own function. Without it Run would not come back.
      app.Quit(0);
    });
    // Blocks until the driver quits. The join after it makes sure that nothing on the other thread
    // still uses the test's local variables when they go out of scope.
    app.Run(headless);
    driving.join();
  }

  // Waits (on the driver's thread) until count boxes are open and the UI is idle again.
  bool WaitForBoxes(std::size_t count) {
    // Bounded, so a box that never comes makes the test fail instead of hang.
    for (int attempt = 0; attempt < 100000; ++attempt) {
      // The count must match exactly, so 0 waits for the last box to close. Waiting for idle after
      // the count matched gives the UI time to paint the box or to finish the call that has just
      // been answered.
      if (automation.OpenBoxes().size() == count && app.WaitIdle(IDLE_WAIT_MS)) return true;
      std::this_thread::yield();
    }
    return false;
  }

  // Reads the counter on the thread that draws, so the value cannot change halfway. The -1 stands
  // for a call that gave no value and matches no real count.
  int ViewDraws() { return app.RunOnUiThread([this] { return view->draws; }).value_or(-1); }

  // The order matters: automation is constructed with app, so app has to come first, and it is
  // destroyed after the members below it.
  App app;
  Automation automation{app};
  frontend::HeadlessFrontend headless;
  RecordingFrame frame;
  CountingView* view = nullptr;
};

TEST_F(MessageBoxTest, BoxFromAWorkerBlocksOnlyThatWorker) {
  std::atomic<int> result{-1};
  RunWithDriver([&] {
    // MessageBox returns on this thread only when the box is answered. Until then result keeps its
    // -1, which is none of the button values.
    std::thread worker([&] { result = window::MessageBox(nullptr, "Battery low", "Warning", window::MB_OK); });
    ASSERT_TRUE(WaitForBoxes(1));
    const int drawsBefore = ViewDraws();

    app.PostMessage(nullptr, WM_TEST_REFRESH);
    app.PostMessage(nullptr, WM_TEST_SEQUENCE, 5);
    ASSERT_TRUE(app.WaitIdle(IDLE_WAIT_MS));
    // Exactly one more draw for one refresh: the loop goes on painting while the box is open, and
    // the box causes no extra draws of the view.
    EXPECT_EQ(ViewDraws(), drawsBefore + 1);
    EXPECT_EQ(app.RunOnUiThread([&] { return frame.sequence; }).value(), std::vector<std::uintptr_t>{5});
    // The UI has handled two messages by now, and the worker is still waiting.
    EXPECT_EQ(result, -1);

    const std::vector<MessageBoxInfo> boxes = automation.OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Battery low");
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});

    EXPECT_EQ(automation.AnswerNewestBox("OK"), "");
    // The join comes before result is read, so the worker has stored its answer by then.
    worker.join();
    EXPECT_EQ(result, window::IDOK);
    EXPECT_TRUE(automation.OpenBoxes().empty());
  });
}

TEST_F(MessageBoxTest, AnswerMustNameAButtonOfTheNewestBox) {
  std::atomic<int> result{-1};
  RunWithDriver([&] {
    // No box is open yet, so there is nothing to answer. A message that is not empty means
    // refused; an empty one means that the answer was accepted.
    EXPECT_NE(automation.AnswerNewestBox("OK"), "");
    std::thread worker([&] {
      result = window::MessageBox(nullptr, "Sure?", "Clear log file", window::MB_YESNO | window::MB_ICONQUESTION);
    });
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(automation.OpenBoxes()[0].buttons, (std::vector<std::string>{"YES", "NO"}));
    // This box has YES and NO only. The refusal leaves it open, so the next line can still answer
    // it, and "no" shows that upper and lower case do not matter.
    EXPECT_NE(automation.AnswerNewestBox("OK"), "");
    EXPECT_EQ(automation.AnswerNewestBox("no"), "");
    worker.join();
    EXPECT_EQ(result, window::IDNO);
  });
}

TEST_F(MessageBoxTest, ModalBoxOnTheUiThreadKeepsHandlingMessagesAndRepainting) {
  int result = -1;
  std::vector<std::uintptr_t> sequenceWhenAnswered;
  RunWithDriver([&] {
    app.PostTask([&] {
      result = window::MessageBox(&frame, "This will erase your log file. Are you sure?", "Clear log file",
                                  window::MB_YESNO | window::MB_ICONQUESTION);
      // Runs only after MessageBox has returned. The 99 therefore marks the end of the modal call
      // among the numbers that messages add.
      frame.sequence.push_back(99);
    });
    ASSERT_TRUE(WaitForBoxes(1));
    const int drawsBefore = ViewDraws();
    app.PostMessage(nullptr, WM_TEST_SEQUENCE, 1);
    app.PostMessage(nullptr, WM_TEST_REFRESH);
    ASSERT_TRUE(app.WaitIdle(IDLE_WAIT_MS));
    EXPECT_EQ(ViewDraws(), drawsBefore + 1);
    // Copied while the box is still open: it must hold the 1 from the posted message and not yet
    // the 99.
    sequenceWhenAnswered = app.RunOnUiThread([&] { return frame.sequence; }).value();
    EXPECT_EQ(automation.AnswerNewestBox("YES"), "");
    ASSERT_TRUE(app.WaitIdle(IDLE_WAIT_MS));
  });
  // No atomic is needed for result: the task ran inside Run, on this same thread. The copied
  // sequence was written by the driver, which has been joined.
  EXPECT_EQ(result, window::IDYES);
  EXPECT_EQ(sequenceWhenAnswered, std::vector<std::uintptr_t>{1});
  EXPECT_EQ(frame.sequence, (std::vector<std::uintptr_t>{1, 99}));
}

TEST_F(MessageBoxTest, BoxesOpenedInsideAModalLoopStackNewestOnTop) {
  std::vector<int> results;
  RunWithDriver([&] {
    app.PostTask([&] { results.push_back(window::MessageBox(nullptr, "AP#1 is not authorized.", "ALERT!", 0)); });
    ASSERT_TRUE(WaitForBoxes(1));
    // The first MessageBox has not returned, so it is that box's own loop that runs this task and
    // opens the second box inside the first call.
    app.PostTask([&] { results.push_back(window::MessageBox(nullptr, "AP#2 is not authorized.", "ALERT!", 0)); });
    ASSERT_TRUE(WaitForBoxes(2));
    const std::vector<MessageBoxInfo> boxes = automation.OpenBoxes();
    EXPECT_EQ(boxes[0].text, "AP#1 is not authorized.");
    // The list runs from oldest to newest, so the last entry is the one that AnswerNewestBox
    // closes first.
    EXPECT_EQ(boxes[1].text, "AP#2 is not authorized.");
    EXPECT_EQ(automation.AnswerNewestBox("OK"), "");
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(automation.OpenBoxes()[0].text, "AP#1 is not authorized.");
    EXPECT_EQ(automation.AnswerNewestBox("OK"), "");
    ASSERT_TRUE(WaitForBoxes(0));
  });
  EXPECT_EQ(results, (std::vector<int>{window::IDOK, window::IDOK}));
}

TEST_F(MessageBoxTest, WhileAModalBoxIsOpenOnlyATapOnItsButtonCounts) {
  std::atomic<int> result{-1};
  const window::MessageBoxLayout layout = window::LayOutMessageBox("Cannot Open Connection To Board.", "",
                                                                   window::MB_OK | window::MB_ICONSTOP);
  const gdi::Rect ok = layout.buttons.at(0).rect;
  RunWithDriver([&] {
    app.PostTask([&] {
      result = window::MessageBox(&frame, "Cannot Open Connection To Board.", "", window::MB_OK | window::MB_ICONSTOP);
    });
    ASSERT_TRUE(WaitForBoxes(1));
    app.PostTap({5, window::CLIENT_AREA_RECT.top + 5});  // on the view, outside the box
    app.PostKey(window::VK_DOWN);
    app.PostCommand(COMMAND_MAIN_MENU);
    app.PostTap({ok.left - 1, ok.top});  // just beside the button
    ASSERT_TRUE(app.WaitIdle(IDLE_WAIT_MS));
    EXPECT_EQ(automation.OpenBoxes().size(), 1u);
    EXPECT_TRUE(app.RunOnUiThread([&] { return view->inputs.empty() && frame.commands.empty(); }).value());

    app.PostTap({ok.left, ok.top});
    ASSERT_TRUE(WaitForBoxes(0));
    EXPECT_EQ(result, window::IDOK);
  });
}

// The low-battery warning and the click file's complaint come from worker threads: such a box
// holds up its worker, never the person using the screen around it.
TEST_F(MessageBoxTest, AWorkersBoxLeavesTheScreenItsTapsKeysAndCommands) {
  using window_test::RecordedInput;
  std::atomic<int> result{-1};
  const window::MessageBoxLayout layout =
      window::LayOutMessageBox("WARNING: Vestrel Battery is Low!", "", window::MB_OK);
  const gdi::Rect ok = layout.buttons.at(0).rect;
  const gdi::Point outside{5, window::CLIENT_AREA_RECT.top + 5};
  RunWithDriver([&] {
    std::thread worker([&] { result = window::MessageBox(nullptr, "WARNING: Vestrel Battery is Low!", "", window::MB_OK); });
    ASSERT_TRUE(WaitForBoxes(1));
    app.PostTap(outside);
    app.PostKey(window::VK_DOWN);
    app.PostCommand(COMMAND_MAIN_MENU);
    app.PostTap({layout.text.left + 2, layout.text.top + 2});  // on the box, not on its button
    app.PostTap({ok.left - 1, ok.top});                        // on the box, just beside the button
    ASSERT_TRUE(app.WaitIdle(IDLE_WAIT_MS));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(automation.OpenBoxes().size(), 1u);
    const gdi::Point client{outside.x, outside.y - window::CLIENT_AREA_RECT.top};
    const std::vector<RecordedInput> expected{{window::WM_LBUTTONDOWN, 0, client},
                                              {window::WM_LBUTTONUP, 0, client},
                                              {window::WM_KEYDOWN, window::VK_DOWN, {}},
                                              {window::WM_KEYUP, window::VK_DOWN, {}}};
    EXPECT_EQ(app.RunOnUiThread([&] { return view->inputs; }).value(), expected);
    EXPECT_EQ(app.RunOnUiThread([&] { return frame.commands; }).value(), std::vector<unsigned>{COMMAND_MAIN_MENU});

    app.PostTap({ok.left, ok.top});
    worker.join();
    EXPECT_EQ(result, window::IDOK);
    EXPECT_TRUE(automation.OpenBoxes().empty());
  });
}

TEST_F(MessageBoxTest, AModalBoxOverAWorkersBoxHoldsTheInputUntilItIsAnswered) {
  std::atomic<int> workerResult{-1};
  std::atomic<int> modalResult{-1};
  RunWithDriver([&] {
    std::thread worker([&] { workerResult = window::MessageBox(nullptr, "WARNING: Vestrel Battery is Low!", "", 0); });
    ASSERT_TRUE(WaitForBoxes(1));
    app.PostTask([&] { modalResult = window::MessageBox(&frame, "kq3 version", "", window::MB_OK); });
    ASSERT_TRUE(WaitForBoxes(2));
    // The worker's box alone would let this key through; the modal box on top of it is what stops
    // it.
    app.PostKey(window::VK_LEFT);
    ASSERT_TRUE(app.WaitIdle(IDLE_WAIT_MS));
    EXPECT_TRUE(app.RunOnUiThread([&] { return view->inputs.empty(); }).value());

    EXPECT_EQ(automation.AnswerNewestBox("OK"), "");
    ASSERT_TRUE(WaitForBoxes(1));
    // Already set, because WaitForBoxes also waited for the UI to be idle, which lets the modal
    // call return and store its answer.
    EXPECT_EQ(modalResult, window::IDOK);
    app.PostKey(window::VK_LEFT);
    ASSERT_TRUE(app.WaitIdle(IDLE_WAIT_MS));
    // Two messages, the down and up of the second key. Had the first key been kept back and
    // delivered later, there would be four.
    EXPECT_EQ(app.RunOnUiThread([&] { return view->inputs.size(); }).value(), 2u);
    // Answering the modal box did not touch the worker's, which lay under it and is still open.
    EXPECT_EQ(workerResult, -1);

    EXPECT_EQ(automation.AnswerNewestBox("OK"), "");
    worker.join();
    EXPECT_EQ(workerResult, window::IDOK);
  });
}

TEST_F(MessageBoxTest, BoxIsDrawnOverTheDisplayAndLeavesNoTraceWhenClosed) {
  const window::MessageBoxLayout layout =
      window::LayOutMessageBox("Battery low", "Warning", window::MB_OK | window::MB_ICONSTOP);
  RunWithDriver([&] {
    std::thread worker([&] { window::MessageBox(nullptr, "Battery low", "Warning", window::MB_OK | window::MB_ICONSTOP); });
    ASSERT_TRUE(WaitForBoxes(1));
    const gdi::Bitmap shown = automation.CopyDisplay();
    // Taken with the box on the display; the last check compares it with the count after closing.
    const int drawsWithBox = ViewDraws();
    EXPECT_EQ(shown.GetPixel(layout.frame.left, layout.frame.top), window::WINDOW_FRAME);
    EXPECT_EQ(shown.GetPixel(layout.caption.right - 2, layout.caption.bottom - 1), window::CAPTION_BACKGROUND);
    EXPECT_EQ(shown.GetPixel(layout.frame.right - 3, layout.caption.bottom + 2), window::BUTTON_FACE);
    const gdi::Point iconCentre{(layout.icon.left + layout.icon.right) / 2, layout.icon.top + 3};
    EXPECT_EQ(shown.GetPixel(iconCentre.x, iconCentre.y), gdi::Rgb(255, 0, 0));
    // One pixel left of the frame the view's green still shows. The same green is expected where
    // the box was once it has closed.
    EXPECT_EQ(shown.GetPixel(layout.frame.left - 1, layout.frame.top), gdi::Rgb(0, 128, 0));

    automation.AnswerNewestBox("OK");
    worker.join();
    ASSERT_TRUE(app.WaitIdle(IDLE_WAIT_MS));
    const gdi::Bitmap after = automation.CopyDisplay();
    EXPECT_EQ(after.GetPixel(layout.frame.left, layout.frame.top), gdi::Rgb(0, 128, 0));
    EXPECT_EQ(after.GetPixel(layout.caption.left + 5, layout.caption.top + 5), gdi::Rgb(0, 128, 0));
    // The view was not asked to draw again, so its picture must have been kept unharmed under the
    // box.
    EXPECT_EQ(ViewDraws(), drawsWithBox);
  });
}

TEST_F(MessageBoxTest, QuitReleasesAWorkerThatWaitsForItsBox) {
  std::atomic<int> result{-1};
  // Declared outside the driver because it outlives it: the driver returns while the worker still
  // waits, and the quit that follows sets it free.
  std::thread worker;
  RunWithDriver([&] {
    worker = std::thread([&] { result = window::MessageBox(nullptr, "Battery low", "Warning", window::MB_OK); });
    ASSERT_TRUE(WaitForBoxes(1));
  });
  worker.join();
  EXPECT_EQ(result, 0);
  // Once the app has quit, a new box gives 0 at once, the same value the waiting worker received.
  // On this thread a wait would hang the test.
  EXPECT_EQ(window::MessageBox(nullptr, "late", "", window::MB_OK), 0);
}

TEST(MessageBoxWithoutApp, ReturnsAtOnce) {
  // With no App there is nobody to answer, so the call must not wait. It gives 0, which is no
  // button's value.
  EXPECT_EQ(window::MessageBox(nullptr, "nobody is there", "", window::MB_OK), 0);
}

// A frame whose creation shows a box, as the board link does when the port cannot be opened.
class FrameThatWarnsOnCreate : public window::FrameWnd {
 public:
  // Blocks inside Create until the box is answered, then returns 0 so that the creation succeeds.
  int OnCreate() override {
    boxResult = window::MessageBox(this, "Cannot Open Connection To Board.", "", window::MB_OK | window::MB_ICONSTOP);
    return 0;
  }
  // Stays -1 until the box has been answered, so it also shows whether OnCreate got that far.
  int boxResult = -1;
};

TEST(MessageBoxBeforeRun, IsListedAndAnswerableWhileTheFrameIsCreated) {
  App app;
  Automation automation(app);
  std::vector<MessageBoxInfo> seen;
  // Has to be started before the frame is created, because Create does not return until this
  // thread has answered the box.
  std::thread controlSocket([&] {
    // Looks again until the box is listed and keeps that first sight of it for the checks at the
    // end.
    while (seen.empty()) {
      seen = automation.OpenBoxes();
      std::this_thread::yield();
    }
    automation.AnswerNewestBox("OK");
  });
  FrameThatWarnsOnCreate frame;
  // Run is never called in this test, so the box is served by its own loop alone.
  EXPECT_TRUE(frame.Create());
  // seen is written by the other thread and has no lock, so it may be read here only after the
  // join.
  controlSocket.join();
  EXPECT_EQ(frame.boxResult, window::IDOK);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Cannot Open Connection To Board.");
}

}  // namespace
