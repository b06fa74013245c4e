// The main frame's screen switch, its seven commands and its four application messages, on the
// real frame with stand-ins for the screens that do not exist yet.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "frame_fixture.h"
#include "model/app_messages.h"
#include "platform/window/automation.h"
#include "platform/window/messages.h"
#include "stand_in_screens.h"
#include "support/ui_targets.h"
#include "ui/command_ids.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace {

using namespace app;
using namespace ui;
using screens_test::FrameFixture;
using screens_test::StandInScreen;
using screens_test::StandInSpectrum;
using screens_test::StandInStations;

// Lets gtest label each case with its own name member instead of an index, as in
// "LeftFromStations". gtest requires these names to be unique within a table and made of letters
// and digits, so new rows must keep to that.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};

// Tests begin on the splash screen and pick their starting screen with GoTo, which also empties
// the records of sent messages and sound. What a test finds there afterwards comes from its own
// steps.
class Navigation : public FrameFixture {
 protected:
  static void SetUpTestSuite() {
    FrameFixture::SetUpTestSuite();
    screens_test::RegisterStandInScreens();
  }
};

// The switch is decided by the class, not by the number. Asked for the menu's class with
// SCREEN_OPTIONS while the menu is showing, the frame must keep SCREEN_MAIN, and the view must
// keep the identifier of the active pane.
TEST_F(Navigation, SwitchToTheActiveScreensClassChangesNothing) {
  GoTo(ui::MAIN_CLASS, SCREEN_MAIN);
  window::View* main = frame->GetActiveView();
  frame->SwitchScreen(ui::MAIN_CLASS, ui::NAVIGATION_VIEW_ID, SCREEN_OPTIONS);
  EXPECT_EQ(frame->GetActiveView(), main);
  EXPECT_EQ(frame->m_currentScreen, SCREEN_MAIN);
  EXPECT_EQ(main->GetDlgCtrlID(), window::AFX_IDW_PANE_FIRST);
}

// Leaving a screen hides its view but does not destroy it. The second visit must bring back the
// same pointer, with one construction and one initial update in total.
TEST_F(Navigation, ViewIsMadeOnceAndKeptForLaterVisits) {
  GoTo(ui::MAIN_CLASS, SCREEN_MAIN);
  // The counter is static and keeps its value from earlier tests, so it is set back before the
  // first visit.
  StandInScreen::constructions = 0;
  Tap(kq3test::SPECTRUM_PICTURE_TAP);
  window::View* spectrum = frame->GetActiveView();
  ASSERT_EQ(ActiveClass(), ui::SPECTRUM_CLASS);
  Command(ID_SOFT_DOWN);
  ASSERT_EQ(ActiveClass(), ui::MAIN_CLASS);
  Tap(kq3test::SPECTRUM_PICTURE_TAP);
  EXPECT_EQ(frame->GetActiveView(), spectrum);
  EXPECT_EQ(StandInScreen::constructions, 1);
  EXPECT_EQ(dynamic_cast<StandInScreen*>(spectrum)->initialUpdates, 1);
}

// The active view holds AFX_IDW_PANE_FIRST, and the view being left takes over the identifier the
// new one was created with. Here the menu ends up with 14 and the utilization screen with the pane
// identifier.
TEST_F(Navigation, SwitchHandsTheCreationIdentifierToTheViewLeft) {
  GoTo(ui::MAIN_CLASS, SCREEN_MAIN);
  window::View* main = frame->GetActiveView();
  Tap({160 + 25, 125});  // utilization: child-window id 14
  EXPECT_EQ(frame->GetActiveView()->GetDlgCtrlID(), window::AFX_IDW_PANE_FIRST);
  EXPECT_EQ(main->GetDlgCtrlID(), 14);
  EXPECT_FALSE(main->IsVisible());
  EXPECT_TRUE(frame->GetActiveView()->IsVisible());
}

// The command sends its mode even when there is nowhere to go. The size check matters as well: the
// mode must be the only message sent, not just the only mode among others.
TEST_F(Navigation, MainMenuOnTheMainMenuSendsModeZeroAgainAndChangesNothingElse) {
  GoTo(ui::MAIN_CLASS, SCREEN_MAIN);
  window::View* main = frame->GetActiveView();
  Command(ID_MAIN_MENU);
  EXPECT_EQ(state->ModesSent(), std::vector<int>{0});
  EXPECT_EQ(state->sent.size(), 1u);
  EXPECT_EQ(frame->GetActiveView(), main);
  EXPECT_EQ(frame->m_currentScreen, SCREEN_MAIN);
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u);
}

// A starting screen, a command and the expected result. When fromClass equals toClass the command
// is expected to stay where it is.
struct CommandCase {
  const char* name;
  const char* fromClass;
  int fromScreen;
  unsigned command;
  // The complete list of modes in order, so an empty list demands that no mode is sent.
  std::vector<int> modes;
  const char* toClass;
  int toScreen;
};

class CommandsThatApply : public Navigation, public ::testing::WithParamInterface<CommandCase> {};

// GoTo clears the records before the command runs, so the modes compared are the command's alone.
// The assertion on the starting screen stops a case whose set-up failed before it can give a
// misleading result.
TEST_P(CommandsThatApply, PingSetTheModeAndSwitch) {
  const CommandCase& c = GetParam();
  GoTo(c.fromClass, c.fromScreen);
  ASSERT_EQ(frame->m_currentScreen, c.fromScreen);
  Command(c.command);
  EXPECT_EQ(state->ModesSent(), c.modes);
  EXPECT_EQ(ActiveClass(), c.toClass);
  EXPECT_EQ(frame->m_currentScreen, c.toScreen);
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u);
}

// The same key means different things from screen to screen. Down leads from the spectrum to the
// menu with mode 0, from the channel spectrum back to the spectrum with mode 6, and from multipath
// to the stations with mode 4. Moving between multipath and delay spread sends no mode.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandsThatApply,
    ::testing::Values(
        CommandCase{"MainMenuFromUsage", ui::USAGE_CLASS, SCREEN_USAGE, ID_MAIN_MENU, {0}, ui::MAIN_CLASS, SCREEN_MAIN},
        CommandCase{"MainMenuFromOptions", ui::OPTIONS_CLASS, SCREEN_OPTIONS, ID_MAIN_MENU, {0}, ui::MAIN_CLASS,
                    SCREEN_MAIN},
        CommandCase{"LeftFromStations", ui::STATIONS_CLASS, SCREEN_STATIONS, ID_SOFT_LEFT, {0}, ui::MAIN_CLASS,
                    SCREEN_MAIN},
        CommandCase{"LeftFromMultipath", ui::MULTIPATH_CLASS, SCREEN_MULTIPATH, ID_SOFT_LEFT, {},
                    ui::DELAY_SPREAD_CLASS, SCREEN_DELAY_SPREAD},
        CommandCase{"UpFromMultipath", ui::MULTIPATH_CLASS, SCREEN_MULTIPATH, ID_SOFT_UP, {4}, ui::STATIONS_CLASS,
                    SCREEN_STATIONS},
        CommandCase{"UpFromSpectrum", ui::SPECTRUM_CLASS, SCREEN_SPECTRUM, ID_SOFT_UP, {2}, ui::SPECTRUM_CH_CLASS,
                    SCREEN_SPECTRUM_CH},
        CommandCase{"DownFromSpectrum", ui::SPECTRUM_CLASS, SCREEN_SPECTRUM, ID_SOFT_DOWN, {0}, ui::MAIN_CLASS,
                    SCREEN_MAIN},
        CommandCase{"DownFromSecurity", ui::SECURITY_CLASS, SCREEN_SECURITY, ID_SOFT_DOWN, {0}, ui::MAIN_CLASS,
                    SCREEN_MAIN},
        CommandCase{"DownFromUsage", ui::USAGE_CLASS, SCREEN_USAGE, ID_SOFT_DOWN, {0}, ui::MAIN_CLASS, SCREEN_MAIN},
        CommandCase{"DownFromUtilize", ui::UTILIZE_CLASS, SCREEN_UTILIZE, ID_SOFT_DOWN, {0}, ui::MAIN_CLASS,
                    SCREEN_MAIN},
        CommandCase{"DownFromSpectrumCh", ui::SPECTRUM_CH_CLASS, SCREEN_SPECTRUM_CH, ID_SOFT_DOWN, {6},
                    ui::SPECTRUM_CLASS, SCREEN_SPECTRUM},
        CommandCase{"DownFromMultipath", ui::MULTIPATH_CLASS, SCREEN_MULTIPATH, ID_SOFT_DOWN, {4},
                    ui::STATIONS_CLASS, SCREEN_STATIONS},
        CommandCase{"RightFromMain", ui::MAIN_CLASS, SCREEN_MAIN, ID_SOFT_RIGHT, {}, ui::OPTIONS_CLASS,
                    SCREEN_OPTIONS},
        CommandCase{"RightFromDelaySpread", ui::DELAY_SPREAD_CLASS, SCREEN_DELAY_SPREAD, ID_SOFT_RIGHT, {},
                    ui::MULTIPATH_CLASS, SCREEN_MULTIPATH},
        // The geiger screen does not exist yet: the command sounds but stays where it is.
        CommandCase{"RightFromMultipathWithoutGeiger", ui::MULTIPATH_CLASS, SCREEN_MULTIPATH, ID_SOFT_RIGHT, {},
                    ui::MULTIPATH_CLASS, SCREEN_MULTIPATH}),
    CaseName());


// On this screen Left and Right are passed to the view as channel steps, in the order pressed, and
// nothing is sent to the board.
TEST_F(Navigation, SpectrumSoftKeysStepTheChannelOrOpenTheShadedOne) {
  GoTo(ui::SPECTRUM_CLASS, SCREEN_SPECTRUM);
  auto* spectrum = dynamic_cast<StandInSpectrum*>(frame->GetActiveView());
  ASSERT_NE(spectrum, nullptr);
  Command(ID_SOFT_LEFT);
  Command(ID_SOFT_RIGHT);
  EXPECT_EQ(spectrum->calls, (std::vector<std::string>{"ChannelDown", "ChannelUp"}));
  EXPECT_TRUE(state->sent.empty());

  // Up takes the channel shaded in the view: 14 must arrive as the requested channel, with the
  // change marked pending, next to the mode 2 that opens the channel spectrum.
  spectrum->shadeChannel = 14;
  Command(ID_SOFT_UP);
  EXPECT_EQ(state->Link().requestedChannel.load(), 14);
  EXPECT_EQ(state->Link().channelChangePending.load(), 1);
  EXPECT_EQ(state->ModesSent(), std::vector<int>{2});
}

// Up and Down turn pages here instead of leaving, so the screen number must stay the same while
// the key still sounds.
TEST_F(Navigation, StationSoftKeysTurnThePages) {
  GoTo(ui::STATIONS_CLASS, SCREEN_STATIONS);
  auto* stations = dynamic_cast<StandInStations*>(frame->GetActiveView());
  ASSERT_NE(stations, nullptr);
  Command(ID_SOFT_UP);
  Command(ID_SOFT_DOWN);
  EXPECT_EQ(stations->calls, (std::vector<std::string>{"PreviousPage", "NextPage"}));
  EXPECT_EQ(frame->m_currentScreen, SCREEN_STATIONS);
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u);
}

// Needs no expected result, because each row must leave the frame exactly as it was.
struct IgnoredCase {
  const char* name;
  const char* screenClass;
  int screen;
  unsigned command;
};

class CommandsThatDoNotApply : public Navigation, public ::testing::WithParamInterface<IgnoredCase> {};

// Silence is part of the rule: a command that does not apply must not play the key sound, which
// would tell the user that it was accepted.
TEST_P(CommandsThatDoNotApply, DoNothingAndPlayNothing) {
  const IgnoredCase& c = GetParam();
  GoTo(c.screenClass, c.screen);
  window::View* before = frame->GetActiveView();
  Command(c.command);
  EXPECT_TRUE(state->sent.empty());
  EXPECT_EQ(frame->GetActiveView(), before);
  EXPECT_EQ(frame->m_currentScreen, c.screen);
  EXPECT_EQ(SoundPlayedSinceLastAsk(), 0u);
}

// A row belongs here only while its command has no meaning on that screen. Giving one a meaning
// moves it to the table of commands that apply.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandsThatDoNotApply,
    ::testing::Values(IgnoredCase{"LeftOnMain", ui::MAIN_CLASS, SCREEN_MAIN, ID_SOFT_LEFT},
                      IgnoredCase{"UpOnMain", ui::MAIN_CLASS, SCREEN_MAIN, ID_SOFT_UP},
                      IgnoredCase{"DownOnMain", ui::MAIN_CLASS, SCREEN_MAIN, ID_SOFT_DOWN},
                      IgnoredCase{"SnapshotOnMain", ui::MAIN_CLASS, SCREEN_MAIN, ID_SNAPSHOT},
                      IgnoredCase{"LeftOnOptions", ui::OPTIONS_CLASS, SCREEN_OPTIONS, ID_SOFT_LEFT},
                      IgnoredCase{"UpOnOptions", ui::OPTIONS_CLASS, SCREEN_OPTIONS, ID_SOFT_UP},
                      IgnoredCase{"DownOnOptions", ui::OPTIONS_CLASS, SCREEN_OPTIONS, ID_SOFT_DOWN},
                      IgnoredCase{"RightOnOptions", ui::OPTIONS_CLASS, SCREEN_OPTIONS, ID_SOFT_RIGHT},
                      IgnoredCase{"SnapshotOnOptions", ui::OPTIONS_CLASS, SCREEN_OPTIONS, ID_SNAPSHOT},
                      IgnoredCase{"UpOnDelaySpread", ui::DELAY_SPREAD_CLASS, SCREEN_DELAY_SPREAD, ID_SOFT_UP},
                      IgnoredCase{"LeftOnSpectrumCh", ui::SPECTRUM_CH_CLASS, SCREEN_SPECTRUM_CH, ID_SOFT_LEFT},
                      IgnoredCase{"RightOnSecurity", ui::SECURITY_CLASS, SCREEN_SECURITY, ID_SOFT_RIGHT},
                      IgnoredCase{"RightOnStations", ui::STATIONS_CLASS, SCREEN_STATIONS, ID_SOFT_RIGHT},
                      IgnoredCase{"SnapshotOnStations", ui::STATIONS_CLASS, SCREEN_STATIONS, ID_SNAPSHOT}),
    CaseName());

// The two posted messages wait until Settle runs the queue. Only a higher paint count is demanded,
// so they may share one repaint, but no repaint may be left outstanding.
TEST_F(Navigation, RefreshRepaintsTheActiveScreen) {
  GoTo(ui::MAIN_CLASS, SCREEN_MAIN);
  const auto paints = app.PaintCount();
  app.PostMessage(nullptr, model::WM_APP_REFRESH);
  app.PostMessage(nullptr, model::WM_APP_REFRESH);
  Settle();
  EXPECT_GT(app.PaintCount(), paints);
  EXPECT_FALSE(frame->GetActiveView()->NeedsPaint());
}

// A desktop window is minimised to put it out of the way; only closing it ends the program.
TEST_F(Navigation, MinimisingKeepsTheProgramAndClosingEndsIt) {
  GoTo(ui::MAIN_CLASS, SCREEN_MAIN);
  frame->SendMessage(window::WM_SIZE, window::SIZE_MINIMIZED, 0);
  Settle();
  EXPECT_FALSE(app.IsQuitting());
  EXPECT_EQ(frame->m_currentScreen, SCREEN_MAIN);
  frame->SendMessage(window::WM_CLOSE);
  EXPECT_TRUE(app.IsQuitting());
}

// The frame was made without process objects, so there is nothing to flush or forward to. Both
// messages must still be answered with 1.
TEST_F(Navigation, FlushAndForwardWithoutTheirObjectsDoNothing) {
  GoTo(ui::MAIN_CLASS, SCREEN_MAIN);
  // With logging on, the flush request cannot be passed over merely because logging is off.
  state->Switches().logEnabled = 1;
  EXPECT_EQ(frame->SendMessage(model::WM_APP_FLUSH_LOG), 1);
  EXPECT_EQ(frame->SendMessage(model::WM_APP_FORWARD), 1);
  EXPECT_EQ(SoundPlayedSinceLastAsk(), 0u);
}

// The alert is modal: another thread plays the user, who reads each box and presses OK.
TEST_F(Navigation, UnauthorizedAlertNamesTheAddressCurrentWhenItIsHandled) {
  GoTo(ui::MAIN_CLASS, SCREEN_MAIN);
  // The address is reached only through a guard on the table, which is released when the lambda
  // returns, before any message is handled. The 12 characters are copied and strncpy fills the
  // rest of the 15 with zeros.
  auto setMac = [this](const char* mac) {
    model::TableGuard guard(state->Table());
    std::strncpy(state->UnauthorizedMac(guard), mac, 15);
  };
  // This address is current while both messages are posted, but it is replaced before the queue
  // runs. An alert that took the address at posting time would show 00A0F8000001.
  setMac("00A0F8000001");
  app.PostMessage(nullptr, model::WM_APP_UNAUTHORIZED_AP);
  app.PostMessage(nullptr, model::WM_APP_UNAUTHORIZED_AP);
  setMac("00A0F8123456");

  std::vector<window::MessageBoxInfo> seen;  // the user thread's until it is joined
  std::atomic<int> answered{0};
  std::thread user([this, &seen, &answered] {
    window::Automation automation(app);
    while (answered < 2) {
      const auto boxes = automation.OpenBoxes();
      // The alert may not have opened yet, or the next one may still be on its way, so the thread
      // gives way and looks again.
      if (boxes.empty()) {
        std::this_thread::yield();
        continue;
      }
      // The box is copied before it is answered, since answering closes it.
      seen.push_back(boxes.back());
      automation.AnswerNewestBox("OK");
      // Raised only after the answer, so the main thread keeps running the queue until both boxes
      // have been dealt with.
      ++answered;
    }
  });
  while (answered < 2) app.RunUntilIdle();
  // Joining makes the thread's writes to the list visible here, so the list needs no lock of its
  // own.
  user.join();

  // Both alerts must name the second address, the one in the table when they were handled.
  for (const window::MessageBoxInfo& box : seen) {
    EXPECT_EQ(box.text, "AP#00A0F8123456 is not authorized.");
    EXPECT_EQ(box.caption, "ALERT!");
    EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
  }
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u);  // "REDALERT"
}

}  // namespace
