// The screens' own frame, without the application around it: it repaints the screen shown when
// new data arrives, and its screens draw what the collaborators it was handed hold.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/app_messages.h"
#include "model/byte_reader.h"
#include "support/frame_without_board.h"
#include "ui/colors.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"
#include "ui/ui_test_support.h"

namespace {

using ui_test::ClientSurface;
using ui_test::CompareText;
using ui_test::TextFont;

constexpr gdi::Rect kFirmwareText{5, 13, 115, 28};

class ScreenFrameTest : public kq3test::FrameWithoutBoardTest {};

TEST_F(ScreenFrameTest, NewDataRepaintsTheShownScreen) {
  ASSERT_NE(Show(ui::MAIN_CLASS, ui::SCREEN_MAIN), nullptr);
  Settle();
  const auto paints = app.PaintCount();
  app.PostMessage(nullptr, model::WM_APP_REFRESH);
  Settle();
  EXPECT_GT(app.PaintCount(), paints);
  EXPECT_FALSE(frame.GetActiveView()->NeedsPaint());
}

TEST_F(ScreenFrameTest, AScreenDrawsTheReceiverStateItsFrameHandsIt) {
  model::ApTable otherTable;
  kq3test::RecordingReceiverState other{&otherTable};
  const char firmware[] = "4.20";
  other.SetFirmwareVersion(model::ByteReader(reinterpret_cast<const std::uint8_t*>(firmware), 4));
  window::View* main = Show(ui::MAIN_CLASS, ui::SCREEN_MAIN);
  ASSERT_NE(main, nullptr);

  ClientSurface before;
  main->OnDraw(before.dc);
  EXPECT_EQ(CompareText(before, "Firmware 0.00", kFirmwareText, ui::BLACK, ui::AMBER, TextFont::Small), "");

  frame.SetCollaborators(kq3test::CollaboratorsOf(other, gps, kit));
  ClientSurface after;
  main->OnDraw(after.dc);
  EXPECT_EQ(CompareText(after, "Firmware 4.20", kFirmwareText, ui::BLACK, ui::AMBER, TextFont::Small), "");
  // The fixture's own again, before this state goes.
  frame.SetCollaborators(kq3test::CollaboratorsOf(state, gps, kit));
}

}  // namespace
