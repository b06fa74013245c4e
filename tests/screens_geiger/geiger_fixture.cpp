#include "geiger_fixture.h"

#include <chrono>
#include <system_error>

#include "platform/sound/audio_backend.h"
#include "platform/window/form_view.h"
#include "platform/window/view_factory.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace geiger_test {

std::unique_ptr<kq3test::TempFolder> GeigerTest::soundFolder_;

namespace {

// The multipath screen is another screen's concern: Left only has to arrive there.
class StandInMultipath : public window::FormView {
 public:
  StandInMultipath() : window::FormView(res::DialogTemplate{}) {}
  void OnDraw(gdi::Dc& dc) override { dc.FillSolidRect(GetClientRect(), gdi::Rgb(0, 0, 0)); }
};

std::filesystem::path SoundFile(const kq3test::TempFolder& folder) { return folder.Path() / "played.wav"; }

}  // namespace

void GeigerTest::SetUpTestSuite() {
  window::RegisterViewClass(ui::MULTIPATH_CLASS, [] { return std::make_unique<StandInMultipath>(); });
  soundFolder_ = std::make_unique<kq3test::TempFolder>();
  ASSERT_EQ(sound::SelectBackend("wav:" + SoundFile(*soundFolder_).string(), sound::Pace::Fast), "");
}

void GeigerTest::TearDownTestSuite() {
  sound::ShutdownBackend();
  soundFolder_.reset();
}

void GeigerTest::SetUp() {
  model::g_pReceiverState = &state;
  ui::g_pScreenKit = &kit;
  ASSERT_TRUE(frame.Create());
  state.SelectAp(SELECTED_MAC, SELECTED_SSID);
}

void GeigerTest::TearDown() {
  app.RunUntilIdle();
  model::g_pReceiverState = nullptr;
  ui::g_pScreenKit = nullptr;
}

screens::Geiger* GeigerTest::ShowGeiger() {
  frame.SwitchScreen(ui::MULTIPATH_CLASS, 11, ui::SCREEN_MULTIPATH);
  frame.SwitchScreen(ui::GEIGER_CLASS, 11, ui::SCREEN_GEIGER);
  app.RunUntilIdle();
  SoundPlayedSinceLastAsk();
  auto* geiger = dynamic_cast<screens::Geiger*>(frame.GetActiveView());
  EXPECT_NE(geiger, nullptr) << "the geiger screen is not registered";
  return geiger;
}

void GeigerTest::SetSelectedRssi(std::int8_t rssi) {
  model::TableGuard guard(table);
  state.Tracking(guard).selectedAp.rssi = rssi;
}

void GeigerTest::Draw(ui_test::ClientSurface& surface) {
  if (screens::Geiger* geiger = ShowGeiger()) geiger->OnDraw(surface.dc);
}

void GeigerTest::Key(unsigned virtualKey) {
  app.PostKey(virtualKey);
  app.RunUntilIdle();
}

void GeigerTest::Tap(gdi::Point client) {
  app.PostClientTap(client);
  app.RunUntilIdle();
}

std::uintmax_t GeigerTest::SoundPlayedSinceLastAsk() {
  EXPECT_TRUE(sound::WaitUntilSilent(std::chrono::seconds(10)));
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(SoundFile(*soundFolder_), error);
  const std::uintmax_t played = size - soundBytesSeen_;
  soundBytesSeen_ = size;
  return played;
}

}  // namespace geiger_test
