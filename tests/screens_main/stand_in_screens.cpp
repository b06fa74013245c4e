/*
 * Fills the view registry with factories for plain black screens, so a switch by class name builds
 * one of them. All of them, the spectrum and station kinds included, add to one static
 * construction count that nothing here resets.
 */
#include "stand_in_screens.h"

#include <memory>

#include "platform/window/view_factory.h"
#include "ui/screen_classes.h"

namespace screens_test {

int StandInScreen::constructions = 0;

StandInScreen::StandInScreen() : window::FormView(res::DialogTemplate{}) { ++constructions; }

void StandInScreen::OnDraw(gdi::Dc& dc) { dc.FillSolidRect(GetClientRect(), gdi::Rgb(0, 0, 0)); }

void RegisterStandInScreens() {
  window::RegisterViewClass(ui::SPECTRUM_CLASS, [] { return std::make_unique<StandInSpectrum>(); });
  window::RegisterViewClass(ui::STATIONS_CLASS, [] { return std::make_unique<StandInStations>(); });
  for (const char* name : {ui::SPECTRUM_CH_CLASS, ui::MULTIPATH_CLASS, ui::DELAY_SPREAD_CLASS, ui::SECURITY_CLASS,
                           ui::USAGE_CLASS, ui::UTILIZE_CLASS, ui::OPTIONS_CLASS}) {
    window::RegisterViewClass(name, [] { return std::make_unique<StandInScreen>(); });
  }
  RegisterMissingScreen(ui::GEIGER_CLASS);
}

void RegisterMissingScreen(std::string_view className) {
  // The class is registered, but its factory hands back a null view.
  window::RegisterViewClass(className, [] { return std::unique_ptr<window::View>(); });
}

}  // namespace screens_test
