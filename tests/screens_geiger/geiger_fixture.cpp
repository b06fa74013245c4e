/*
 * Brings the geiger screen up in a test frame and repaints it at a chosen level. The suite
 * registers a plain black view as the multipath screen, and each test starts with an access point
 * selected. Draw switches to the screen anew before it paints, so the level has to be set first.
 */
#include "geiger_fixture.h"

#include "platform/window/form_view.h"
#include "platform/window/view_factory.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace geiger_test {

namespace {

// The multipath screen is another screen's concern: Left only has to arrive there.
class StandInMultipath : public window::FormView {
 public:
  StandInMultipath() : window::FormView(res::DialogTemplate{}) {}
  void OnDraw(gdi::Dc& dc) override { dc.FillSolidRect(GetClientRect(), gdi::Rgb(0, 0, 0)); }
};

}  // namespace

void GeigerTest::SetUpTestSuite() {
  window::RegisterViewClass(ui::MULTIPATH_CLASS, [] { return std::make_unique<StandInMultipath>(); });
  kq3test::FrameWithoutBoardTest::SetUpTestSuite();
}

void GeigerTest::SetUp() {
  kq3test::FrameWithoutBoardTest::SetUp();
  state.SelectAp(SELECTED_MAC, SELECTED_SSID);
}

screens::Geiger* GeigerTest::ShowGeiger() {
  Show(ui::MULTIPATH_CLASS, ui::SCREEN_MULTIPATH);
  Show(ui::GEIGER_CLASS, ui::SCREEN_GEIGER);
  Settle();
  // Throws away any sound from the switch, so a test's next question covers only what it caused
  // itself.
  SoundPlayedSinceLastAsk();
  auto* geiger = dynamic_cast<screens::Geiger*>(frame.GetActiveView());
  EXPECT_NE(geiger, nullptr) << "the geiger screen is not registered";
  return geiger;
}

void GeigerTest::SetSelectedRssi(std::int8_t rssi) {
  // Tracking takes the guard, so it has to be held while the level is written.
  model::TableGuard guard(table);
  state.Tracking(guard).selectedAp.rssi = rssi;
}

void GeigerTest::Draw(ui_test::ClientSurface& surface) {
  if (screens::Geiger* geiger = ShowGeiger()) geiger->OnDraw(surface.dc);
}

}  // namespace geiger_test
