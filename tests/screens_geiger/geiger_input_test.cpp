// The geiger screen's keys and taps inside the real frame: Left goes back to the multipath screen
// with its sound and stops the clicks; the other keys do nothing; the INC box counts the marker.
#include <gtest/gtest.h>

#include "audio/click_generator.h"
#include "geiger_fixture.h"
#include "gps/gps_state.h"
#include "platform/window/messages.h"
#include "scripted_generator.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace {

using geiger_test::GeigerTest;

class GeigerKeys : public GeigerTest {
 protected:
  void SetUp() override {
    GeigerTest::SetUp();
    UseClicks(&clicks.Clicks());
  }
  // As the multipath screen's way in does it.
  void EnterGeiger() {
    ASSERT_NE(ShowGeiger(), nullptr);
    ClickEvent().Set();
  }
  sys::Event& ClickEvent() { return clicks.Generator().GeigerClickEvent(); }

  // Its blocks go to the scripted device, not to the sound recording; after two the generator
  // waits for the device, so it does not run on beside the test.
  geiger_test::ScriptedGenerator clicks{audio_test::UniformClickData(255), 2};
};

TEST_F(GeigerKeys, LeftPingsReturnsToMultipathAndStopsTheClicks) {
  EnterGeiger();
  Key(window::VK_LEFT);
  ASSERT_NE(frame.GetActiveView(), nullptr);
  EXPECT_EQ(frame.GetActiveView()->ClassName(), ui::MULTIPATH_CLASS);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_MULTIPATH);
  EXPECT_FALSE(ClickEvent().IsSet());
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u);
  EXPECT_TRUE(state.SentTypes().empty()) << "the board's mode stays as it is";
}

class OtherKeys : public GeigerKeys, public ::testing::WithParamInterface<unsigned> {};

TEST_P(OtherKeys, DoNothing) {
  EnterGeiger();
  window::View* geiger = frame.GetActiveView();
  Key(GetParam());
  EXPECT_EQ(frame.GetActiveView(), geiger);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_GEIGER);
  EXPECT_TRUE(ClickEvent().IsSet()) << "the clicks go on";
  EXPECT_EQ(SoundPlayedSinceLastAsk(), 0u);
  EXPECT_TRUE(state.SentTypes().empty());
}

INSTANTIATE_TEST_SUITE_P(UpRightDown, OtherKeys, ::testing::Values(window::VK_UP, window::VK_RIGHT, window::VK_DOWN));

TEST_F(GeigerKeys, LeftWithoutAGeneratorStillLeaves) {
  UseClicks(nullptr);
  EnterGeiger();
  Key(window::VK_LEFT);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_MULTIPATH);
}

TEST_F(GeigerTest, IncTapCountsTheMarkerWhileNoGpsReceiverReports) {
  ASSERT_NE(ShowGeiger(), nullptr);
  state.Switches().markerNumber = 7;
  Tap({220, 248});
  EXPECT_EQ(state.Switches().markerNumber.load(), 8);
  Tap({204, 248});  // just left of the box's open area
  Tap({120, 95});   // the rings
  EXPECT_EQ(state.Switches().markerNumber.load(), 8);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_GEIGER);
}

// The new number shows at the next repaint, which follows the next frame: a repaint of the tap's
// own would hand the clicks the same level once more.
TEST_F(GeigerTest, IncTapLeavesTheRepaintToTheNextData) {
  screens::Geiger* geiger = ShowGeiger();
  ASSERT_NE(geiger, nullptr);
  Settle();
  const std::uint64_t paints = app.PaintCount();
  Tap({220, 248});
  EXPECT_EQ(state.Switches().markerNumber.load(), 1);
  EXPECT_EQ(app.PaintCount(), paints);
  EXPECT_FALSE(geiger->NeedsPaint());
}

TEST_F(GeigerTest, IncTapIsIgnoredOnceAGpsReceiverReports) {
  ASSERT_NE(ShowGeiger(), nullptr);
  gps.present = true;
  state.Switches().markerNumber = 7;
  Tap({220, 248});
  gps.present = false;
  EXPECT_EQ(state.Switches().markerNumber.load(), 7);
}

}  // namespace
