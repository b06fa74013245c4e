// The owner of the process-wide objects: they exist, published, while it does, and go with it,
// so a second set in one process replaces the first instead of leaking it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/process_objects.h"
#include "app/receive_thread.h"
#include "audio/click_generator.h"
#include "gps/gps_state.h"
#include "irlink/ir_link.h"
#include "link/board_link.h"
#include "model/board_mode.h"
#include "model/receiver_state.h"
#include "platform/res/resources.h"
#include "platform/sys/clock.h"
#include "platform/sys/file_root.h"
#include "record/capture_log.h"
#include "support/analyzer_process.h"
#include "support/pseudo_terminal.h"
#include "ui/screen_kit.h"

namespace {

// Messages from the receive thread go nowhere.
class NoFrame : public model::AppMessageTarget {
 public:
  void PostAppMessage(std::uint32_t) override {}
  void ShowWarning(const char*, const char*) override {}
};

struct Published {
  const void* captureLog = record::g_pCaptureLog;
  const void* receiverState = app::g_pReceiverState;
  const void* screenKit = app::g_pScreenKit;
  const void* boardLink = app::g_pBoardLink;
  const void* receiveThread = app::g_pReceiveThread;
  const void* irLink = irlink::g_pIrLink;
  const void* clickGenerator = audio::g_pClickGenerator;
  const void* gps = gps::g_pGps;

  std::vector<const void*> All() const {
    return {captureLog, receiverState, screenKit, boardLink, receiveThread, irLink, clickGenerator, gps};
  }
};

class ProcessObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.IsOpen());
    // The click generator reads the click file a new unit comes with.
    const res::Bytes click = res::FindWave("SPIKE");
    ASSERT_FALSE(click.empty());
    std::filesystem::create_directories(root_.Path() / "windows");
    std::ofstream(root_.Path() / "windows" / "spike.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(click.data()), static_cast<std::streamsize>(click.size()));
    sys::FileRoot::Instance().SetRoot(root_.Path());
    settings_.portPath = board_.DevicePath();
    settings_.startPauseMs = 0;
    settings_.boardClosePauseMs = 0;
  }

  std::unique_ptr<app::ProcessObjects> Make() { return std::make_unique<app::ProcessObjects>(settings_, frame_); }

  kq3test::TempFolder root_;
  kq3test::PseudoTerminal board_;
  app::RunSettings settings_;
  NoFrame frame_;
};

TEST_F(ProcessObjectsTest, EveryObjectIsPublishedWhileItsOwnerLivesAndWithdrawnWithIt) {
  auto objects = Make();
  for (const void* pointer : Published{}.All()) EXPECT_NE(pointer, nullptr);
  // The firmware version request is the first thing the board hears.
  const std::vector<std::uint8_t> first = board_.Read(3, 5000);
  ASSERT_GE(first.size(), 3u);
  EXPECT_EQ(first[2], model::HOST_FIRMWARE_VERSION);

  objects.reset();
  for (const void* pointer : Published{}.All()) EXPECT_EQ(pointer, nullptr);
}

TEST_F(ProcessObjectsTest, SecondSetReplacesTheFirstInsteadOfLeakingIt) {
  auto first = Make();
  const Published firstSet;
  for (const void* pointer : firstSet.All()) EXPECT_NE(pointer, nullptr);
  first.reset();
  auto second = Make();
  const Published secondSet;
  for (const void* pointer : secondSet.All()) EXPECT_NE(pointer, nullptr);
  second.reset();
  for (const void* pointer : Published{}.All()) EXPECT_EQ(pointer, nullptr);
}

// The screens are handed the objects themselves; the pointers only name the same ones.
TEST_F(ProcessObjectsTest, TheScreensAreHandedTheObjectsThePointersName) {
  auto objects = Make();
  const ui::ScreenCollaborators& screens = objects->ForScreens();
  EXPECT_EQ(screens.readings, app::g_pReceiverState);
  EXPECT_EQ(screens.requests, app::g_pReceiverState);
  EXPECT_EQ(screens.gps, gps::g_pGps);
  EXPECT_EQ(screens.kit, app::g_pScreenKit);
  EXPECT_NE(screens.clicks, nullptr);
  EXPECT_NE(screens.captureLog, nullptr);
  EXPECT_NE(screens.companion, nullptr);
  EXPECT_EQ(screens.files, &sys::FileRoot::Instance());
  EXPECT_EQ(screens.clock, &sys::Clock::Instance());
}

}  // namespace
