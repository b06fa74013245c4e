// The survey screens: the main menu, the station list, the security lists and the options.
#include <gtest/gtest.h>

#include <filesystem>

#include "golden_image.h"
#include "golden_scenarios.h"
#include "golden_scene.h"
#include "model/dispatcher.h"
#include "platform/sys/file_root.h"
#include "support/ui_targets.h"
#include "survey.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace golden {
namespace {

// The device's root folder for as long as it lives, the one before it afterwards.
class RootFolder {
 public:
  explicit RootFolder(const std::filesystem::path& root) : previous_(sys::FileRoot::Instance().Root()) {
    sys::FileRoot::Instance().SetRoot(root);
  }
  ~RootFolder() { sys::FileRoot::Instance().SetRoot(previous_); }
  RootFolder(const RootFolder&) = delete;
  RootFolder& operator=(const RootFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace

void DrawMainMenu(png::RgbImage& picture) {
  Scene scene;
  scene.Send(model::BOARD_FIRMWARE_VERSION, TextMessage("2.17"));
  scene.Send(model::BOARD_SERIAL_NUMBER, TextMessage("104729"));
  scene.Send(model::BOARD_GPS, GpsMessage(kFix));
  window::View* main = scene.Show(ui::MAIN_CLASS, ui::SCREEN_MAIN);
  ASSERT_NE(main, nullptr);
  picture = Scene::Drawn(*main);
}

void DrawStations(png::RgbImage& picture) {
  Scene scene;
  Survey(scene);
  window::View* stations = scene.Show(ui::STATIONS_CLASS, ui::SCREEN_STATIONS);
  ASSERT_NE(stations, nullptr);
  picture = Scene::Drawn(*stations);
}

// Four access points heard and authorized by GENERATE AUTHORIZED LIST, a fifth address typed in
// and added; then the alarm armed on the options screen and three strangers heard, which the
// unauthorized list takes in; the second of them selected.
void DrawSecurity(png::RgbImage& picture) {
  Scene scene;
  const auto survey = SurveyedAccessPoints();
  for (std::size_t i = 0; i < 4; ++i) Hear(scene, survey[i]);
  ASSERT_NE(scene.Show(ui::SECURITY_CLASS, ui::SCREEN_SECURITY), nullptr);
  scene.TapControl(kq3test::CONTROL_GENERATE_AUTHORIZED);
  scene.TapControl(kq3test::CONTROL_AUTH_ENTRY);
  scene.Type("02A0B1C2D3E4");
  scene.TapControl(kq3test::CONTROL_ADD_AUTHORIZED);

  ASSERT_NE(scene.Show(ui::OPTIONS_CLASS, ui::SCREEN_OPTIONS), nullptr);
  scene.TapControl(kq3test::CONTROL_ENABLE_SECURITY);
  for (std::size_t i = 4; i < survey.size(); ++i) Hear(scene, survey[i]);
  scene.Tune(6);

  ASSERT_NE(scene.Show(ui::SECURITY_CLASS, ui::SCREEN_SECURITY), nullptr);
  scene.Repaint();  // the list boxes take the lists in as the screen repaints
  scene.TapListRow(kq3test::CONTROL_UNAUTH_LIST, 1);
  picture = scene.ShownClientArea();
}

// The alarm and the station mode switched on, the log and the external interface left off; the
// free space read from a file system with no room left, as on a full storage card (the kernel's
// process file system reports none, on every machine, so the line always reads the same).
void DrawOptions(png::RgbImage& picture) {
  const RootFolder fullCard("/proc");
  Scene scene;
  ASSERT_NE(scene.Show(ui::OPTIONS_CLASS, ui::SCREEN_OPTIONS), nullptr);
  scene.TapControl(kq3test::CONTROL_ENABLE_SECURITY);
  scene.TapControl(kq3test::CONTROL_ALL_STATION_MODE);
  picture = scene.ShownClientArea();
}

}  // namespace golden
