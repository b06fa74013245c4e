// Until a screen exists, what leads to it still sounds and still sets the board's mode, but the
// main menu stays where it is and nothing fails. Whatever screens the program has, this test makes
// every screen the main menu leads to one that cannot be made.
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "platform/window/messages.h"
#include "stand_in_screens.h"
#include "support/ui_targets.h"
#include "ui/command_ids.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace {

using namespace app;
using namespace ui;

class MissingScreens : public screens_test::FrameFixture {
 protected:
  static void SetUpTestSuite() {
    FrameFixture::SetUpTestSuite();
    for (const char* name : {ui::SPECTRUM_CLASS, ui::STATIONS_CLASS, ui::USAGE_CLASS, ui::SECURITY_CLASS,
                             ui::UTILIZE_CLASS, ui::OPTIONS_CLASS})
      screens_test::RegisterMissingScreen(name);
  }
  void SetUp() override {
    FrameFixture::SetUp();
    Tap({10, 10});
    ASSERT_EQ(ActiveClass(), ui::MAIN_CLASS);
    state->sent.clear();
    SoundPlayedSinceLastAsk();
  }
};

TEST_F(MissingScreens, PictureTapSoundsAndSetsTheModeButStaysOnTheMenu) {
  const struct {
    gdi::Point point;
    int mode;
  } taps[] = {{kq3test::SPECTRUM_PICTURE_TAP, 6}, {kq3test::AP_LIST_PICTURE_TAP, 4}, {kq3test::USAGE_PICTURE_TAP, 8},
               {kq3test::SECURITY_PICTURE_TAP, 0}, {kq3test::UTILIZATION_PICTURE_TAP, 9}};
  for (const auto& tap : taps) {
    state->sent.clear();
    Tap(tap.point);
    EXPECT_EQ(state->ModesSent(), std::vector<int>{tap.mode});
    EXPECT_GT(SoundPlayedSinceLastAsk(), 0u);
    EXPECT_EQ(ActiveClass(), ui::MAIN_CLASS);
    EXPECT_EQ(frame->m_currentScreen, SCREEN_MAIN);
  }
}

TEST_F(MissingScreens, OptionKeyAndCommandSoundButStay) {
  Key(window::VK_RIGHT);
  Command(ID_SOFT_RIGHT);
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u);
  EXPECT_EQ(ActiveClass(), ui::MAIN_CLASS);
  EXPECT_EQ(frame->m_currentScreen, SCREEN_MAIN);
  EXPECT_TRUE(state->sent.empty());
}

}  // namespace
