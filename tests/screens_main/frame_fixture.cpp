/*
 * Builds a real main frame around a recording receiver state, opens the splash screen, and
 * discards the sound played so far, so that each test starts from a quiet frame.
 */
#include "frame_fixture.h"

#include "app/app_resources.h"
#include "app/kq3_view.h"
#include "app/process_objects.h"
#include "platform/window/messages.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace screens_test {

void FrameFixture::SetUpTestSuite() {
  app::RegisterAppResources();
  kq3test::ScreenInputTest::SetUpTestSuite();
}

void FrameFixture::SetUp() {
  state = std::make_unique<RecordingReceiverState>(nullptr);
  // The test's receiver state, GPS state and kit stand in for the process objects.
  frame = std::make_unique<app::CMainFrame>([](app::CMainFrame&) { return std::unique_ptr<app::ProcessObjects>(); });
  ASSERT_TRUE(frame->Create());
  frame->SetCollaborators(kq3test::CollaboratorsOf(*state, gps, kit));
  frame->SwitchScreen(app::KQ3_VIEW_CLASS, window::AFX_IDW_PANE_FIRST, ui::SCREEN_SPLASH);
  Settle();
  SoundPlayedSinceLastAsk();
}

void FrameFixture::TearDown() {
  Settle();
  // The frame was given collaborators made from the state, so it has to go first.
  frame.reset();
  state.reset();
}

void FrameFixture::GoTo(std::string_view viewClass, int screenNumber) {
  frame->SwitchScreen(viewClass, ui::NAVIGATION_VIEW_ID, screenNumber);
  Settle();
  // Drops what the switch itself sent and played; the test then sees only its own effects.
  state->sent.clear();
  SoundPlayedSinceLastAsk();
}

}  // namespace screens_test
