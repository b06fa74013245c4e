// Push buttons, automatic check boxes and bitmap buttons: their clicks, their faces, and the
// multi-line caption.
#include <gtest/gtest.h>

#include "platform/window/automation.h"
#include "platform/window/bitmap_button.h"
#include "platform/window/check_box.h"
#include "platform/window/message_box.h"
#include "platform/window/message_box_list.h"
#include "platform/window/push_button.h"
#include "platform/window/text_wrap.h"
#include "platform/window/ui_colors.h"
#include "form_fixture.h"

namespace {

using window::BitmapButton;
using window::CheckBox;
using window::PushButton;
using window_test::ADD_ID;
using window_test::CHECK_ID;
using window_test::CLEAR_ID;
using window_test::FormFixture;
using window_test::PICTURE_ID;

class ButtonTest : public FormFixture {};

TEST_F(ButtonTest, TapOnAPushButtonSendsItsIdentifierToTheForm) {
  app.PostTap(CentreOf(ADD_ID));
  app.PostTap(CentreOf(CLEAR_ID));
  app.RunUntilIdle();
  // Both taps were queued before the loop ran, so this checks their order as well as their
  // targets.
  EXPECT_EQ(form->commands, (std::vector<unsigned>{ADD_ID, CLEAR_ID}));
}

TEST_F(ButtonTest, CheckBoxTogglesOnEachTapBeforeTheFormHearsOfIt) {
  CheckBox& box = Get<CheckBox>(CHECK_ID);
  std::vector<int> seenByForm;
  EXPECT_EQ(box.GetCheck(), window::BST_UNCHECKED);
  for (int tap = 0; tap < 3; ++tap) {
    app.PostTap(CentreOf(CHECK_ID));
    // Queued behind its own tap and ahead of the next, so it reads the state after exactly one
    // more toggle: checked, unchecked, checked.
    app.PostTask([&] { seenByForm.push_back(box.GetCheck()); });
  }
  app.RunUntilIdle();
  EXPECT_EQ(seenByForm, (std::vector<int>{window::BST_CHECKED, window::BST_UNCHECKED, window::BST_CHECKED}));
  EXPECT_EQ(form->commands.size(), 3u);
  box.SetCheck(window::BST_UNCHECKED);
  EXPECT_EQ(box.GetCheck(), window::BST_UNCHECKED);
}

TEST_F(ButtonTest, CheckBoxShowsItsTick) {
  CheckBox& box = Get<CheckBox>(CHECK_ID);
  const gdi::Rect r = box.DisplayRect();
  // The square is centred vertically in the control, at its left edge.
  const int boxTop = r.top + (r.Height() - CheckBox::BOX_SIDE) / 2;
  const auto tickPixels = [&] {
    const gdi::Bitmap display = window::Automation(app).CopyDisplay();
    int black = 0;
    // The inset of two pixels on each side keeps the square's outline out of the count, and
    // stopping at BOX_SIDE keeps the caption out, so text-coloured pixels here belong to the tick.
    for (int y = boxTop + 2; y < boxTop + CheckBox::BOX_SIDE - 2; ++y) {
      for (int x = r.left + 2; x < r.left + CheckBox::BOX_SIDE - 2; ++x) {
        black += display.GetPixel(x, y) == window::WINDOW_TEXT ? 1 : 0;
      }
    }
    return black;
  };
  EXPECT_EQ(tickPixels(), 0);
  app.PostTap(CentreOf(CHECK_ID));
  app.RunUntilIdle();
  EXPECT_GT(tickPixels(), 5);
}

TEST_F(ButtonTest, SlidingOffAButtonCancelsTheClick) {
  const gdi::Rect r = form->GetDlgItem(CHECK_ID)->DisplayRect();
  app.PostStylusDown(CentreOf(CHECK_ID));
  // Three pixels beyond the bottom right corner, so the stylus comes up outside the control it
  // went down on.
  app.PostStylusUp({r.right + 3, r.bottom + 3});
  app.RunUntilIdle();
  EXPECT_EQ(Get<CheckBox>(CHECK_ID).GetCheck(), window::BST_UNCHECKED);
  EXPECT_TRUE(form->commands.empty());
}

TEST_F(ButtonTest, ModalBoxOpeningWhileTheStylusIsDownCancelsThePress) {
  PushButton& add = Get<PushButton>(ADD_ID);
  app.PostStylusDown(CentreOf(ADD_ID));
  // The press has to be handled before the box opens; otherwise there would be nothing to cancel.
  app.RunUntilIdle();
  EXPECT_TRUE(add.IsPressed());
  // The frame's alert (shown by the UI thread) appears before the stylus comes up.
  app.Boxes().Open("AP#02A0B1C2D3E4 is not authorized.", "ALERT!", window::MB_OK, true);
  app.PostStylusUp(CentreOf(ADD_ID));
  app.RunUntilIdle();
  // The stylus came up over the button, yet no command was sent: opening the box had already ended
  // the press.
  EXPECT_FALSE(add.IsPressed());
  EXPECT_TRUE(form->commands.empty());
  // An empty string means the answer was taken, so the box was still open and the stylus release
  // had not answered it.
  EXPECT_EQ(app.Boxes().AnswerNewest("OK"), "");
}

TEST_F(ButtonTest, WorkersBoxOpeningWhileTheStylusIsDownLeavesThePressToFinish) {
  PushButton& add = Get<PushButton>(ADD_ID);
  app.PostStylusDown(CentreOf(ADD_ID));
  app.RunUntilIdle();
  EXPECT_TRUE(add.IsPressed());
  // A worker's warning holds up only the worker: the button the person is pressing still clicks.
  app.Boxes().Open("WARNING: Vestrel Battery is Low!", "", window::MB_OK, false);
  app.PostStylusUp(CentreOf(ADD_ID));
  app.RunUntilIdle();
  EXPECT_FALSE(add.IsPressed());
  // The same steps as with the UI thread's alert, apart from the last argument of Open, which is
  // false here; now the press survives and sends its command.
  EXPECT_EQ(form->commands, std::vector<unsigned>{ADD_ID});
  EXPECT_EQ(app.Boxes().AnswerNewest("OK"), "");
}

// The automation clicks a control with a tap at its centre; where a worker's box lies over that
// point the tap would reach the box (perhaps its OK), so the click is refused instead.
TEST_F(ButtonTest, AutomationDoesNotClickAControlUnderAWorkersBox) {
  app.Boxes().Open("WARNING: Vestrel Battery is Low!", "", window::MB_OK, false);
  window::Automation automation(app);
  int covered = 0;
  for (const int id : {ADD_ID, CLEAR_ID, CHECK_ID, PICTURE_ID}) {
    // Asks about the same centre point that the click would use, so the expected outcome follows
    // the box's real position rather than a fixed list of controls.
    const bool underTheBox = app.Boxes().Covers(CentreOf(id));
    covered += underTheBox ? 1 : 0;
    const std::string error = automation.ClickControl(id, std::nullopt);
    // An empty error means the click was accepted, which must be so exactly when the box does not
    // cover the control.
    EXPECT_EQ(error.empty(), !underTheBox) << id << ": " << error;
  }
  ASSERT_GT(covered, 0) << "no control lies under the box: the test shows nothing";
  ASSERT_LT(covered, 4) << "every control lies under the box: the test shows nothing";
  // Runs the accepted clicks before looking at the box, since a stray one could answer it only
  // now.
  app.RunUntilIdle();
  EXPECT_EQ(app.Boxes().Snapshot().size(), 1u) << "a click answered the box";
  EXPECT_EQ(app.Boxes().AnswerNewest("OK"), "");
}

TEST_F(ButtonTest, BitmapButtonTakesItsFacesAndSizeFromItsCaption) {
  BitmapButton& picture = Get<BitmapButton>(PICTURE_ID);
  ASSERT_TRUE(picture.HasFaces());
  // The template's rectangle would give 151 x 23 pixels; 117 x 31 is the size of the registered
  // faces.
  EXPECT_EQ(picture.GetWindowRect().Width(), 117);
  EXPECT_EQ(picture.GetWindowRect().Height(), 31);
  const gdi::Rect r = picture.DisplayRect();
  window::Automation automation(app);

  // The corner pixel tells which face is shown, red for up and green for down; its neighbour shows
  // the face's own fill, white or black.
  EXPECT_EQ(automation.CopyDisplay().GetPixel(r.left, r.top), gdi::Rgb(255, 0, 0));
  EXPECT_EQ(automation.CopyDisplay().GetPixel(r.left + 1, r.top), gdi::Rgb(255, 255, 255));
  app.PostStylusDown(CentreOf(PICTURE_ID));
  // Handles the press while the stylus stays down, so the copies below show the pressed face.
  app.RunUntilIdle();
  EXPECT_EQ(automation.CopyDisplay().GetPixel(r.left, r.top), gdi::Rgb(0, 255, 0));
  EXPECT_EQ(automation.CopyDisplay().GetPixel(r.left + 1, r.top), gdi::Rgb(0, 0, 0));
  app.PostStylusUp(CentreOf(PICTURE_ID));
  app.RunUntilIdle();
  EXPECT_EQ(automation.CopyDisplay().GetPixel(r.left, r.top), gdi::Rgb(255, 0, 0));
  EXPECT_EQ(form->commands, std::vector<unsigned>{PICTURE_ID});
}

TEST_F(ButtonTest, BitmapButtonWithoutFacesStaysAPlainButton) {
  BitmapButton plain;
  // The caption names the faces to load, and none are registered under this one.
  plain.SetWindowText("NoSuchPicture");
  ASSERT_TRUE(plain.CreateWnd(form, 2000, {0, 0, 50, 20}, true));
  EXPECT_FALSE(plain.AutoLoad());
  EXPECT_FALSE(plain.HasFaces());
  // With no faces to take a size from, the button keeps the rectangle it was created with.
  EXPECT_EQ(plain.GetWindowRect(), (gdi::Rect{0, 0, 50, 20}));
}

TEST_F(ButtonTest, MultiLineCaptionWrapsAtItsSpaces) {
  PushButton& clear = Get<PushButton>(CLEAR_ID);
  ASSERT_TRUE(clear.IsMultiLine());
  gdi::Font font;
  font.CreatePointFont(80, "MS Sans Serif");
  // Too narrow for the whole caption, so it breaks between the words and both spaces at the break
  // are dropped.
  EXPECT_EQ(window::WrapText("CLR  <---", font, clear.GetClientRect().Width() - 6),
            (std::vector<std::string>{"CLR", "<---"}));
  // Here the caption fits on one line, so its two spaces stay as they are.
  EXPECT_EQ(window::WrapText("CLR  <---", font, 200), std::vector<std::string>{"CLR  <---"});

  // Both lines show: text pixels in the upper and in the lower half of the button.
  const gdi::Bitmap display = window::Automation(app).CopyDisplay();
  const gdi::Rect r = clear.DisplayRect();
  // Counts the rows from top up to, but not including, bottom that hold at least one text-coloured
  // pixel. Three columns at each side are skipped to keep the button's edges out.
  const auto textRows = [&](int top, int bottom) {
    int rows = 0;
    for (int y = top; y < bottom; ++y) {
      bool any = false;
      for (int x = r.left + 3; x < r.right - 3; ++x) any = any || display.GetPixel(x, y) == window::WINDOW_TEXT;
      rows += any ? 1 : 0;
    }
    return rows;
  };
  const int middle = (r.top + r.bottom) / 2;
  EXPECT_GT(textRows(r.top + 2, middle), 2);
  EXPECT_GT(textRows(middle, r.bottom - 2), 2);
}

TEST(TextWrap, BreaksAtLineFeedsAndKeepsLongWordsWhole) {
  gdi::Font font;
  font.CreatePointFont(80, "System");
  EXPECT_EQ(window::WrapText("one\ntwo", font, 500), (std::vector<std::string>{"one", "two"}));
  // Empty text still makes one line, an empty one, rather than no lines.
  EXPECT_EQ(window::WrapText("", font, 500), std::vector<std::string>{""});
  // Five pixels cannot hold the word, but with no space to break at it stays whole and overflows.
  EXPECT_EQ(window::WrapText("GENERATE", font, 5), std::vector<std::string>{"GENERATE"});
  // The width is exactly that of "a", so a line that just fits must be accepted while the next
  // word moves down.
  EXPECT_EQ(window::WrapText("a b", font, font.GetTextExtent("a").cx), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
