#include "frame_fixture.h"

#include <chrono>
#include <system_error>

#include "app/app_resources.h"
#include "app/kq3_view.h"
#include "app/process_objects.h"
#include "platform/sound/audio_backend.h"
#include "platform/window/messages.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace screens_test {

std::unique_ptr<kq3test::TempFolder> FrameFixture::soundFolder_;

namespace {

std::filesystem::path SoundFile(const kq3test::TempFolder& folder) { return folder.Path() / "played.wav"; }

}  // namespace

void FrameFixture::SetUpTestSuite() {
  app::RegisterAppResources();
  soundFolder_ = std::make_unique<kq3test::TempFolder>();
  ASSERT_EQ(sound::SelectBackend("wav:" + SoundFile(*soundFolder_).string(), sound::Pace::Fast), "");
}

void FrameFixture::TearDownTestSuite() {
  sound::ShutdownBackend();
  soundFolder_.reset();
}

void FrameFixture::SetUp() {
  state = std::make_unique<RecordingReceiverState>(nullptr);
  model::g_pReceiverState = state.get();
  ui::g_pScreenKit = &kit;
  // The test's receiver state and kit stand in for the process objects.
  frame = std::make_unique<app::CMainFrame>([](app::CMainFrame&) { return std::unique_ptr<app::ProcessObjects>(); });
  ASSERT_TRUE(frame->Create());
  frame->SwitchScreen(app::KQ3_VIEW_CLASS, window::AFX_IDW_PANE_FIRST, ui::SCREEN_SPLASH);
  Settle();
  SoundPlayedSinceLastAsk();
}

void FrameFixture::TearDown() {
  Settle();
  frame.reset();
  ui::g_pScreenKit = nullptr;
  model::g_pReceiverState = nullptr;
  state.reset();
}

void FrameFixture::GoTo(std::string_view viewClass, int screenNumber) {
  frame->SwitchScreen(viewClass, ui::NAVIGATION_VIEW_ID, screenNumber);
  Settle();
  state->sent.clear();
  SoundPlayedSinceLastAsk();
}

void FrameFixture::Tap(gdi::Point client) {
  app.PostClientTap(client);
  Settle();
}

void FrameFixture::Key(unsigned virtualKey) {
  app.PostKey(virtualKey);
  Settle();
}

void FrameFixture::Command(unsigned id) {
  app.PostCommand(id);
  Settle();
}

std::string FrameFixture::ActiveClass() const {
  const window::View* view = frame->GetActiveView();
  return view ? view->ClassName() : std::string();
}

std::uintmax_t FrameFixture::SoundPlayedSinceLastAsk() {
  EXPECT_TRUE(sound::WaitUntilSilent(std::chrono::seconds(10)));
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(SoundFile(*soundFolder_), error);
  const std::uintmax_t played = size - soundBytesSeen_;
  soundBytesSeen_ = size;
  return played;
}

}  // namespace screens_test
