// The main frame: views by class made once and kept, the identifiers a screen switch hands
// around, input routed to the active view, the command bar's buttons, tooltips and close button.
#include <gtest/gtest.h>

#include <memory>

#include "platform/window/app.h"
#include "platform/window/automation.h"
#include "platform/window/command_bar.h"
#include "platform/window/screen_geometry.h"
#include "platform/window/ui_colors.h"
#include "platform/window/view_factory.h"
#include "support/ui_targets.h"
#include "window_test_support.h"

namespace {

using window::AFX_IDW_PANE_FIRST;
using window::App;
using window::FrameWnd;
using kq3test::COMMAND_MAIN_MENU;
using kq3test::COMMAND_SNAPSHOT;
using kq3test::COMMAND_SOFT_KEY_2;
using window::View;
using window_test::CountingView;
using window_test::RecordedInput;
using window_test::RecordingFrame;

// The seven commands of the analyzer's bar, in button order.
const std::vector<unsigned> BAR_COMMANDS(kq3test::COMMAND_BAR_BUTTONS.begin(), kq3test::COMMAND_BAR_BUTTONS.end());
constexpr int BAR_IMAGE_WIDTH = 22;
constexpr int BAR_IMAGE_HEIGHT = 16;

// Shared by the whole process, so SetUp sets it back to 0 before it makes any view. The start-up
// view made there is then number 1 in each test.
int g_constructions = 0;

// Counts its constructions, which is how a test tells a view that was kept from one that was made
// again.
class RegisteredView : public CountingView {
 public:
  RegisteredView() { ++g_constructions; }
};

// A screen switch made of the frame's primitives, step by step as the analyzer's does it.
void SwitchScreen(FrameWnd& frame, std::string_view viewClass, int creationId) {
  View* old = frame.GetActiveView();
  // Leaving here matters when the wanted view is already active. Going on would make old and next
  // the same view, which would be shown and then hidden again a few lines below.
  if (old != nullptr && old->IsKindOf(viewClass)) return;
  // The frame is asked for a kept view first, so a class is constructed on its first switch only,
  // and creationId has no effect on later ones.
  View* next = frame.FindView(viewClass);
  if (next == nullptr) {
    // The new view needs an identifier of its own for now, because the old one still holds
    // AFX_IDW_PANE_FIRST. The two are exchanged further down.
    next = frame.CreateView(viewClass, creationId);
    // A fatal assertion leaves only this helper. The test that called it runs on with the old view
    // still active.
    ASSERT_NE(next, nullptr);
    next->InitialUpdate();
  }
  frame.SetActiveView(next);
  next->ShowWindow(true);
  if (old != nullptr) {
    old->ShowWindow(false);
    // Must come before next gets AFX_IDW_PANE_FIRST, or both views would end up with that
    // identifier. When Main is made with 2, the start-up view takes 2 and Main the pane's
    // identifier. When Options is then made with 11, Main takes 11.
    old->SetDlgCtrlID(next->GetDlgCtrlID());
  }
  next->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
  // Runs last, when visibility and identifiers have settled, so that the layout is worked out for
  // the new pane and not for the old one.
  frame.RecalcLayout();
}

// A strip whose button i is filled with the grey level 10 * (i + 1).
gdi::Bitmap MakeStrip(int buttons) {
  gdi::Bitmap strip;
  strip.CreateBitmap(BAR_IMAGE_WIDTH * buttons, BAR_IMAGE_HEIGHT);
  for (int i = 0; i < buttons; ++i) {
    // Seven buttons get the levels 10 to 70, all different, so a pixel tells which image it came
    // from. The byte holds the level for up to 25 buttons (250); a 26th would wrap.
    const auto level = static_cast<std::uint8_t>(10 * (i + 1));
    for (int y = 0; y < BAR_IMAGE_HEIGHT; ++y) {
      // Image i fills the columns from i * 22 to i * 22 + 21, so image 2 lies in columns 44 to 65.
      for (int x = 0; x < BAR_IMAGE_WIDTH; ++x) strip.SetPixel(i * BAR_IMAGE_WIDTH + x, y, gdi::Rgb(level, level, level));
    }
  }
  return strip;
}

// Halves are cut off by the integer division, but the point still lies inside any rectangle that
// is not empty: {0, 26, 240, 296} gives {120, 161}.
gdi::Point Centre(const gdi::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class FrameTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The factories refer to no App or frame, so the
  // same registrations serve the new frame of each test.
  static void SetUpTestSuite() {
    window::RegisterViewClass("Main", [] { return std::make_unique<RegisteredView>(); });
    window::RegisterViewClass("Options", [] { return std::make_unique<RegisteredView>(); });
    window::RegisterViewClass("CKq3View", [] { return std::make_unique<RegisteredView>(); });
  }

  // Builds the frame, then the bar inside it, then the start-up view. The tests rely on this
  // state: seven buttons, an active view and a construction count of 1.
  void SetUp() override {
    g_constructions = 0;
    ASSERT_TRUE(frame.Create());
    window::CommandBar& bar = frame.GetCommandBar();
    ASSERT_TRUE(bar.Create(frame, window::AFX_IDW_TOOLBAR));
    bar.InsertMenuBar({"File"});
    bar.AddAdornments();
    ASSERT_TRUE(bar.SetButtons(MakeStrip(7), BAR_IMAGE_WIDTH, BAR_IMAGE_HEIGHT, BAR_COMMANDS));
    // Six texts for seven buttons: the last button is left without a tooltip, which the tooltip
    // test checks.
    bar.AddToolTips({"File", "Help", "Cut", "Copy", "Paste", "About"});
    // Starts out as the pane, so the first SwitchScreen has an AFX_IDW_PANE_FIRST to take over.
    splash = frame.CreateView("CKq3View", AFX_IDW_PANE_FIRST);
    ASSERT_NE(splash, nullptr);
    frame.SetActiveView(splash);
    // Handles what the set-up has queued, so that a test's own RunUntilIdle deals with the test's
    // input.
    app.RunUntilIdle();
  }

  // The cast is unchecked. It holds because the classes registered above all make a
  // RegisteredView, and because SetUp leaves a view active.
  CountingView& Active() { return *static_cast<CountingView*>(frame.GetActiveView()); }

  // Declared before the frame so that it is constructed first and destroyed last; the frame never
  // exists without its App.
  App app;
  RecordingFrame frame;
  View* splash = nullptr;
};

TEST_F(FrameTest, ViewsAreMadeOnFirstUseAndKeptWithTheirState) {
  SwitchScreen(frame, "Main", 2);
  View* main = frame.GetActiveView();
  SwitchScreen(frame, "Options", 11);
  View* options = frame.GetActiveView();
  // Main exists by now, so this switch only brings it back. The repeated one after it finds Main
  // active and returns at once.
  SwitchScreen(frame, "Main", 11);
  SwitchScreen(frame, "Main", 11);

  EXPECT_EQ(frame.GetActiveView(), main);
  EXPECT_EQ(frame.FindView("Options"), options);
  EXPECT_EQ(g_constructions, 3);  // the start-up view, Main and Options, each once
  EXPECT_EQ(static_cast<CountingView*>(main)->initialUpdates, 1);
  EXPECT_EQ(main->ClassName(), "Main");
  EXPECT_TRUE(main->IsKindOf("Main"));
  EXPECT_FALSE(main->IsKindOf("Options"));
  // A class that was never registered gives a null pointer, which SwitchScreen's assertion depends
  // on.
  EXPECT_EQ(frame.CreateView("NoSuchScreen", 11), nullptr);
}

TEST_F(FrameTest, ScreenSwitchHandsTheIdentifiersOn) {
  SwitchScreen(frame, "Main", 2);
  View* main = frame.GetActiveView();
  EXPECT_EQ(main->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  // The 2 given for creating Main has passed to the view that Main replaced.
  EXPECT_EQ(splash->GetDlgCtrlID(), 2);
  EXPECT_FALSE(splash->IsVisible());
  EXPECT_TRUE(main->IsVisible());

  SwitchScreen(frame, "Options", 11);
  View* options = frame.GetActiveView();
  EXPECT_EQ(options->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_EQ(main->GetDlgCtrlID(), 11);
  EXPECT_EQ(frame.GetDlgItem(AFX_IDW_PANE_FIRST), options);
  // The window rectangle is in display coordinates, below the 26 rows above it. The client
  // rectangle has the same size, 240 by 270 (296 - 26), but starts at zero.
  EXPECT_EQ(options->GetWindowRect(), (gdi::Rect{0, 26, 240, 296}));
  EXPECT_EQ(options->GetClientRect(), (gdi::Rect{0, 0, 240, 270}));
}

TEST_F(FrameTest, KeysAndTapsGoToTheActiveViewOnly) {
  SwitchScreen(frame, "Main", 2);
  app.PostKey(window::VK_DOWN);
  app.PostClientTap({10, 20});
  app.RunUntilIdle();
  // One posted key or tap arrives as a down and an up message. The tap keeps its coordinates,
  // since PostClientTap already takes them relative to the view.
  const std::vector<RecordedInput> expected{
      {window::WM_KEYDOWN, window::VK_DOWN, {}},
      {window::WM_KEYUP, window::VK_DOWN, {}},
      {window::WM_LBUTTONDOWN, 0, {10, 20}},
      {window::WM_LBUTTONUP, 0, {10, 20}},
  };
  EXPECT_EQ(Active().inputs, expected);
  EXPECT_TRUE(static_cast<CountingView*>(splash)->inputs.empty());
}

TEST_F(FrameTest, TapsLandOnTheScreenThatIsActiveWhenTheyAreHandled) {
  // Queued ahead of the tap, so the switch has run by the time the tap is handled. A target chosen
  // at posting time would have been the start-up view.
  app.PostTask([&] { SwitchScreen(frame, "Main", 2); });
  app.PostClientTap({100, 100});
  app.RunUntilIdle();
  EXPECT_EQ(Active().inputs.size(), 2u);
  EXPECT_TRUE(static_cast<CountingView*>(splash)->inputs.empty());
}

TEST_F(FrameTest, CommandBarTapsSendTheirButtonsCommands) {
  window::CommandBar& bar = frame.GetCommandBar();
  ASSERT_EQ(bar.ButtonCount(), 7);
  // All seven taps are queued before the loop runs, so the comparison below also checks that the
  // commands arrive in the order of the taps.
  for (int i = 0; i < bar.ButtonCount(); ++i) app.PostTap(Centre(bar.ButtonRect(i)));
  app.RunUntilIdle();
  EXPECT_EQ(frame.commands, BAR_COMMANDS);
  for (int i = 0; i < bar.ButtonCount(); ++i) {
    EXPECT_GE(bar.ButtonRect(i).top, 0);
    EXPECT_LE(bar.ButtonRect(i).bottom, window::COMMAND_BAR_HEIGHT);
  }
}

TEST_F(FrameTest, CommandsReachTheActiveViewBeforeTheFrame) {
  SwitchScreen(frame, "Main", 2);
  Active().handledCommand = COMMAND_SNAPSHOT;
  app.PostCommand(COMMAND_SNAPSHOT);
  app.PostCommand(COMMAND_MAIN_MENU);
  app.RunUntilIdle();
  EXPECT_EQ(Active().commands, (std::vector<unsigned>{COMMAND_SNAPSHOT, COMMAND_MAIN_MENU}));
  EXPECT_EQ(frame.commands, std::vector<unsigned>{COMMAND_MAIN_MENU});
}

// Neither button may send anything: the first did not see the lift and the second did not see the
// press.
TEST_F(FrameTest, SlidingOffAButtonBeforeLiftingCancelsItsCommand) {
  window::CommandBar& bar = frame.GetCommandBar();
  app.PostStylusDown(Centre(bar.ButtonRect(0)));
  app.PostStylusUp(Centre(bar.ButtonRect(1)));
  app.RunUntilIdle();
  EXPECT_TRUE(frame.commands.empty());
}

TEST_F(FrameTest, BarShowsEachButtonsImage) {
  const gdi::Bitmap display = window::Automation(app).CopyDisplay();
  window::CommandBar& bar = frame.GetCommandBar();
  for (int i = 0; i < 7; ++i) {
    const auto level = static_cast<std::uint8_t>(10 * (i + 1));
    // Each image has its own grey, so a strip cut at the wrong offset would show a neighbour's
    // level here.
    EXPECT_EQ(display.GetPixel(Centre(bar.ButtonRect(i)).x, Centre(bar.ButtonRect(i)).y), gdi::Rgb(level, level, level))
        << "button " << i;
  }
  // Near the button's corner the bar's own colour must show, so the image does not reach that far.
  EXPECT_EQ(display.GetPixel(bar.ButtonRect(0).left, 1), window::BUTTON_FACE);
  EXPECT_EQ(display.GetPixel(120, window::SYSTEM_STRIP_RECT.top + 12), window::BUTTON_FACE);
}

TEST_F(FrameTest, TooltipShowsWhileTheStylusRestsOnAButton) {
  window::CommandBar& bar = frame.GetCommandBar();
  EXPECT_EQ(bar.ToolTip(0), "File");
  EXPECT_EQ(bar.ToolTip(5), "About");
  EXPECT_EQ(bar.ToolTip(6), "");
  window::Automation automation(app);
  const gdi::Point belowButton{bar.ButtonRect(2).left + 1, window::COMMAND_BAR_HEIGHT + 3};

  app.PostStylusDown(Centre(bar.ButtonRect(2)));
  app.RunUntilIdle();
  EXPECT_EQ(automation.CopyDisplay().GetPixel(belowButton.x, belowButton.y), window::TOOLTIP_BACKGROUND);

  app.PostStylusUp(Centre(bar.ButtonRect(2)));
  app.RunUntilIdle();
  EXPECT_NE(automation.CopyDisplay().GetPixel(belowButton.x, belowButton.y), window::TOOLTIP_BACKGROUND);
  EXPECT_EQ(frame.commands, std::vector<unsigned>{COMMAND_SOFT_KEY_2});
}

TEST_F(FrameTest, CloseButtonAndCloseMessageEndTheApp) {
  app.PostTap(Centre(frame.GetCommandBar().CloseButtonRect()));
  app.RunUntilIdle();
  EXPECT_TRUE(app.IsQuitting());
}

TEST_F(FrameTest, MinimiseReachesTheFramesOnSize) {
  app.PostMessage(nullptr, window::WM_SIZE, window::SIZE_MINIMIZED, 0);
  // Queued behind WM_SIZE, so the frame has recorded the size before the close ends the app. Both
  // messages name no window and still reach the frame.
  app.PostMessage(nullptr, window::WM_CLOSE);
  app.RunUntilIdle();
  EXPECT_EQ(frame.sizes, std::vector<unsigned>{window::SIZE_MINIMIZED});
  EXPECT_TRUE(app.IsQuitting());
}

TEST(FrameCreation, FailingOnCreateLeavesNoMainFrame) {
  App app;
  RecordingFrame frame;
  // Makes the frame's OnCreate report failure. Create must then answer false after a single
  // attempt and leave the App without a main frame.
  frame.createResult = -1;
  EXPECT_FALSE(frame.Create());
  EXPECT_EQ(app.MainFrame(), nullptr);
  EXPECT_EQ(frame.creates, 1);
}

TEST(FrameCreation, TitleIsKept) {
  App app;
  RecordingFrame frame;
  ASSERT_TRUE(frame.Create());
  frame.SetWindowText("Vestrel B");
  EXPECT_EQ(frame.GetWindowText(), "Vestrel B");
  // Create alone makes the frame known to the App; no further call is needed.
  EXPECT_EQ(app.MainFrame(), &frame);
}

}  // namespace
