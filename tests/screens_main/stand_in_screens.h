// Stand-ins for the screens this program does not have yet, registered under their class names,
// so that a switch to them can be seen: each counts its constructions and initial updates, and
// the spectrum and station stand-ins record what the frame's soft-key commands ask of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/form_view.h"
#include "ui/screen_controls.h"

namespace screens_test {

class StandInScreen : public window::FormView {
 public:
  StandInScreen();
  void OnInitialUpdate() override { ++initialUpdates; }
  void OnDraw(gdi::Dc& dc) override;

  int initialUpdates = 0;
  static int constructions;
};

class StandInSpectrum : public StandInScreen, public ui::SpectrumControls {
 public:
  void ChannelDown() override { calls.push_back("ChannelDown"); }
  void ChannelUp() override { calls.push_back("ChannelUp"); }
  std::uint8_t ShadeChannel() const override { return shadeChannel; }

  std::uint8_t shadeChannel = 14;
  std::vector<std::string> calls;
};

class StandInStations : public StandInScreen, public ui::PagedList {
 public:
  void PreviousPage() override { calls.push_back("PreviousPage"); }
  void NextPage() override { calls.push_back("NextPage"); }

  std::vector<std::string> calls;
};

// Registers the stand-ins of every screen class but Geiger, which is made missing so that a switch
// to a screen the program lacks can be tried.
void RegisterStandInScreens();

// Makes the class one whose view cannot be made, as if the program had no such screen, whatever
// the program really has.
void RegisterMissingScreen(std::string_view className);

}  // namespace screens_test
