/*
 * Sets up the screens' frame for tests without a board and feeds it input. The sound file is
 * shared by a whole test suite, while the file root and the frame are set up for each test. Input
 * is posted to the application and then settled, so its effects can be checked as soon as the
 * helper returns; messages meant for the board end up in a list instead.
 */
#include "support/frame_without_board.h"

#include <chrono>
#include <system_error>

#include "model/board_mode.h"
#include "platform/sound/audio_backend.h"
#include "platform/sys/clock.h"
#include "platform/sys/file_root.h"
#include "ui/screen_numbers.h"

namespace kq3test {

std::unique_ptr<TempFolder> ScreenInputTest::soundFolder_;

namespace {

std::filesystem::path SoundFile(const TempFolder& folder) { return folder.Path() / "played.wav"; }

}  // namespace

int RecordingReceiverState::SendToBoard(std::uint8_t type, const std::uint8_t* data, std::uint16_t length) {
  // The bytes are copied, so the record does not depend on the caller's buffer.
  sent.push_back({type, std::vector<std::uint8_t>(data, data + length)});
  return 0;
}

std::vector<int> RecordingReceiverState::ModesSent() const {
  std::vector<int> modes;
  for (const HostMessage& message : sent) {
    // A set-mode message of any length other than one byte is left out without notice; SentTypes
    // still lists it.
    if (message.type == model::HOST_SET_MODE && message.data.size() == 1) modes.push_back(message.data[0]);
  }
  return modes;
}

std::vector<std::uint8_t> RecordingReceiverState::SentTypes() const {
  std::vector<std::uint8_t> types;
  for (const HostMessage& message : sent) types.push_back(message.type);
  return types;
}

ui::ScreenCollaborators CollaboratorsOf(model::ReceiverState& state, const gps::GpsState& gps,
                                        const ui::ScreenKit& kit) {
  ui::ScreenCollaborators collaborators;
  // One receiver state serves both readings and requests. Only addresses are stored, so state, gps
  // and kit must outlive the frame that uses them.
  collaborators.readings = &state;
  collaborators.requests = &state;
  collaborators.gps = &gps;
  collaborators.kit = &kit;
  collaborators.files = &sys::FileRoot::Instance();
  collaborators.clock = &sys::Clock::Instance();
  return collaborators;
}

void ScreenInputTest::SetUpTestSuite() {
  soundFolder_ = std::make_unique<TempFolder>();
  ASSERT_EQ(sound::SelectBackend("wav:" + SoundFile(*soundFolder_).string(), sound::Pace::Fast).Reason(), "");
}

void ScreenInputTest::TearDownTestSuite() {
  // The backend is shut down before the folder holding its file is removed.
  sound::ShutdownBackend();
  soundFolder_.reset();
}

void FrameWithoutBoardTest::SetUp() {
  root_ = std::make_unique<TempFolder>();
  sys::FileRoot::Instance().SetRoot(root_->Path());
  ASSERT_TRUE(frame.Create());
  // The file may already hold sound from earlier tests of the suite; this call counts it as heard.
  SoundPlayedSinceLastAsk();
}

void FrameWithoutBoardTest::TearDown() {
  Settle();
}

void FrameWithoutBoardTest::UseClicks(ui::GeigerClicks* clicks) {
  // Changes a copy of the current set, so the other collaborators stay as they are.
  ui::ScreenCollaborators collaborators = frame.Collaborators();
  collaborators.clicks = clicks;
  frame.SetCollaborators(collaborators);
}

window::View* FrameWithoutBoardTest::Show(std::string_view viewClass, int screenNumber) {
  frame.SwitchScreen(viewClass, ui::NAVIGATION_VIEW_ID, screenNumber);
  window::View* view = frame.GetActiveView();
  return view != nullptr && view->IsKindOf(viewClass) ? view : nullptr;
}

void ScreenInputTest::Tap(gdi::Point client) {
  app.PostClientTap(client);
  Settle();
}

void ScreenInputTest::Key(unsigned virtualKey) {
  app.PostKey(virtualKey);
  Settle();
}

void ScreenInputTest::Command(unsigned id) {
  app.PostCommand(id);
  Settle();
}

std::string ScreenInputTest::ActiveClass() const {
  const window::FrameWnd* frame = ShownFrame();
  const window::View* view = frame ? frame->GetActiveView() : nullptr;
  return view ? view->ClassName() : std::string();
}

std::uintmax_t ScreenInputTest::SoundPlayedSinceLastAsk() {
  // Sound still being played would otherwise be counted by the next call. Growth from 5000 to 9000
  // bytes returns 4000.
  EXPECT_TRUE(sound::WaitUntilSilent(std::chrono::seconds(10)));
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(SoundFile(*soundFolder_), error);
  const std::uintmax_t played = size - soundBytesSeen_;
  soundBytesSeen_ = size;
  return played;
}

}  // namespace kq3test
