// The options screen: its switches, the clearing of the capture log behind its question, and the
// free-space line.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/sys/file_root.h"
#include "platform/window/bitmap_button.h"
#include "platform/window/check_box.h"
#include "platform/window/dialog_units.h"
#include "platform/window/message_box_list.h"
#include "screens/free_space_text.h"
#include "screens/options.h"
#include "screens/options_form.h"
#include "support/analyzer_process.h"
#include "survey_fixture.h"
#include "ui/colors.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace {

using survey_test::Canvas;

constexpr gdi::Rect kFreeSpaceRect{5, 150, 235, 170};

class OptionsTest : public survey_test::SurveyScreenTest {
 protected:
  void SetUp() override {
    SurveyScreenTest::SetUp();
    options = &ShowScreen<screens::Options>(ui::OPTIONS_CLASS, ui::SCREEN_OPTIONS);
  }
  window::CheckBox& Box(int id) {
    auto* box = options->GetControl<window::CheckBox>(id);
    EXPECT_NE(box, nullptr) << id;
    return *box;
  }
  // Clicks LogClear and answers its question with the button, from inside the question's own loop.
  window::MessageBoxInfo ClearLogAnswering(const char* button) {
    window::MessageBoxInfo asked;
    app.PostTask([&] {
      const auto boxes = app.Boxes().Snapshot();
      if (!boxes.empty()) asked = boxes.back();
      app.Boxes().AnswerNewest(button);
    });
    auto* logClear = options->GetControl<window::ButtonControl>(screens::IDC_LOG_CLEAR);
    EXPECT_NE(logClear, nullptr);
    if (logClear) logClear->Click();
    return asked;
  }

  screens::Options* options = nullptr;
};

TEST_F(OptionsTest, EachBoxTappedTwiceLeavesItsSwitchOff) {
  struct Case {
    int id;
    std::atomic<std::uint8_t>* flag;
  };
  const Case cases[] = {
      {screens::IDC_ENABLE_LOG, &state.Switches().logEnabled},
      {screens::IDC_ENABLE_SECURITY, &state.Switches().securityEnabled},
      {screens::IDC_ALL_STATION_MODE, &state.Switches().allStationMode},
      {screens::IDC_ENABLE_TESSEL, &state.Switches().tesselEnabled},
  };
  for (const Case& c : cases) {
    window::CheckBox& box = Box(c.id);
    EXPECT_EQ(box.GetCheck(), window::BST_UNCHECKED) << c.id;
    box.Click();
    EXPECT_EQ(*c.flag, 1) << c.id;
    EXPECT_EQ(box.GetCheck(), window::BST_CHECKED) << c.id;
    box.Click();
    EXPECT_EQ(*c.flag, 0) << c.id;
    EXPECT_EQ(box.GetCheck(), window::BST_UNCHECKED) << c.id;
  }
}

TEST_F(OptionsTest, ControlsSitAtTheirDialogRectangles) {
  EXPECT_EQ(Box(screens::IDC_ENABLE_LOG).GetWindowRect(), window::MapDialogRect(res::DluRect(7, 17, 86, 10)));
  EXPECT_EQ(Box(screens::IDC_ENABLE_TESSEL).GetWindowRect(), window::MapDialogRect(res::DluRect(7, 118, 95, 10)));
  EXPECT_EQ(Box(screens::IDC_ENABLE_TESSEL).GetWindowText(), "Enable Tessel Interface");
  auto* logClear = options->GetControl<window::BitmapButton>(screens::IDC_LOG_CLEAR);
  ASSERT_NE(logClear, nullptr);
  EXPECT_EQ(logClear->GetWindowText(), "LogClear");
  const gdi::Rect placed = logClear->GetWindowRect();
  EXPECT_EQ((gdi::Point{placed.left, placed.top}), (gdi::Point{11, 54}));
}

TEST_F(OptionsTest, LogClearAsksAndOnlyYesDeletesTheLog) {
  const auto log = HostFile("LOG.KQ3");
  std::ofstream(log, std::ios::binary) << "\xD0\x03\x00KQ3";
  const window::MessageBoxInfo asked = ClearLogAnswering("NO");
  EXPECT_EQ(asked.text, "This will erase your log file. Are you sure?");
  EXPECT_EQ(asked.caption, "Clear log file");
  EXPECT_EQ(asked.buttons, (std::vector<std::string>{"YES", "NO"}));
  EXPECT_TRUE(std::filesystem::exists(log));

  ClearLogAnswering("YES");
  EXPECT_FALSE(std::filesystem::exists(log));
  ClearLogAnswering("YES");  // nothing left to delete: nothing happens
  EXPECT_FALSE(app.Boxes().AnyOpen());
}

// The free space the deleted log gave back shows at the next repaint.
TEST_F(OptionsTest, LogClearLeavesTheRepaintToTheNextData) {
  std::ofstream(HostFile("LOG.KQ3"), std::ios::binary) << "\xD0\x03\x00KQ3";
  Settle();
  ASSERT_FALSE(options->NeedsPaint());
  ClearLogAnswering("YES");
  EXPECT_FALSE(std::filesystem::exists(HostFile("LOG.KQ3")));
  EXPECT_FALSE(options->NeedsPaint());
}

TEST_F(OptionsTest, ScreenIsWhiteWithTheFreeSpaceLine) {
  // The free space can move between reading it here and the screen reading it. On the disk every
  // other test writes to, a loaded machine kept it moving for half a minute; the shared-memory
  // file system holds only what few programs put there, so the root goes there, and a move that
  // still comes between the two readings is tried again.
  kq3test::TempFolder quietRoot("/dev/shm");
  ASSERT_FALSE(quietRoot.Path().empty()) << "cannot make a folder in /dev/shm";
  sys::FileRoot::Instance().SetRoot(quietRoot.Path());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    const auto before = sys::FileRoot::Instance().FreeSpace();
    ASSERT_TRUE(before.has_value());
    Canvas canvas;
    Draw(*options, canvas);
    const auto after = sys::FileRoot::Instance().FreeSpace();
    if (!after || after->availableToCaller != before->availableToCaller) continue;
    EXPECT_TRUE(ShowsText(canvas, screens::FreeSpaceText(before->availableToCaller), kFreeSpaceRect, 0, ui::BLACK,
                          ui::WHITE));
    EXPECT_EQ(canvas.At(0, 0), ui::WHITE);
    EXPECT_EQ(canvas.At(239, 269), ui::WHITE);
    EXPECT_EQ(canvas.At(4, 160), ui::WHITE);
    return;
  }
  FAIL() << "the free space never held still";
}

TEST(FreeSpaceLine, ShowsEveryByteHoweverLarge) {
  struct Case {
    std::optional<std::uint64_t> bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "Free Space = 0 bytes"},
      {2147483647, "Free Space = 2147483647 bytes"},
      {2147483648ull, "Free Space = 2147483648 bytes"},
      {4294967296ull, "Free Space = 4294967296 bytes"},
      {1099511627776ull, "Free Space = 1099511627776 bytes"},
      {std::nullopt, "Free Space = unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(screens::FreeSpaceText(c.bytes), c.text);
}

}  // namespace
