#include "screens/navigation.h"

#include "model/board_mode.h"
#include "model/receiver_access.h"
#include "platform/window/messages.h"
#include "platform/window/view.h"
#include "ui/command_ids.h"
#include "ui/screen_classes.h"
#include "ui/screen_controls.h"
#include "ui/screen_numbers.h"

namespace screens {
namespace {

using enum NavInput;
using enum NavStep;
using model::MODE_BAND_SPECTRUM;
using model::MODE_CHANNEL_SPECTRUM;
using model::MODE_IDLE;
using model::MODE_SCAN_ALL;
using ui::SCREEN_DELAY_SPREAD;
using ui::SCREEN_GEIGER;
using ui::SCREEN_MAIN;
using ui::SCREEN_MULTIPATH;
using ui::SCREEN_OPTIONS;
using ui::SCREEN_SECURITY;
using ui::SCREEN_SPECTRUM;
using ui::SCREEN_SPECTRUM_CH;
using ui::SCREEN_STATIONS;
using ui::SCREEN_USAGE;
using ui::SCREEN_UTILIZE;

constexpr NavSource KEY = NavSource::Key;
constexpr NavSource SOFT_KEY = NavSource::SoftKey;
constexpr NavSource BOTH = NavSource::Both;

// A click, then a switch.
constexpr NavigationRow GoTo(int screen, NavInput input, std::string_view targetClass, int targetScreen) {
  return {screen, input, BOTH, {Ping, Switch}, 0, targetClass, targetScreen};
}
// A click, the board to a mode, then a switch.
constexpr NavigationRow GoToInMode(int screen, NavInput input, std::uint8_t mode, std::string_view targetClass,
                                   int targetScreen, NavSource from = BOTH) {
  return {screen, input, from, {Ping, SetMode, Switch}, mode, targetClass, targetScreen};
}
// A click, then something the screen itself does.
constexpr NavigationRow Act(int screen, NavInput input, NavStep step) { return {screen, input, BOTH, {Ping, step}}; }

constexpr NavigationRow kRows[] = {
    // The band spectrum: Left and Right move the shade, Up opens the shaded channel, Down the menu.
    Act(SCREEN_SPECTRUM, Left, ChannelDown),
    Act(SCREEN_SPECTRUM, Right, ChannelUp),
    {SCREEN_SPECTRUM, Up, BOTH, {Ping, RequestShadedChannel, Switch}, MODE_CHANNEL_SPECTRUM, ui::SPECTRUM_CH_CLASS,
     SCREEN_SPECTRUM_CH},
    GoToInMode(SCREEN_SPECTRUM, Down, MODE_IDLE, ui::MAIN_CLASS, SCREEN_MAIN),
    GoToInMode(SCREEN_SPECTRUM_CH, Down, MODE_BAND_SPECTRUM, ui::SPECTRUM_CLASS, SCREEN_SPECTRUM),
    GoToInMode(SCREEN_UTILIZE, Down, MODE_IDLE, ui::MAIN_CLASS, SCREEN_MAIN),
    GoToInMode(SCREEN_USAGE, Down, MODE_IDLE, ui::MAIN_CLASS, SCREEN_MAIN),
    GoToInMode(SCREEN_SECURITY, Down, MODE_IDLE, ui::MAIN_CLASS, SCREEN_MAIN),
    GoTo(SCREEN_MAIN, Right, ui::OPTIONS_CLASS, SCREEN_OPTIONS),
    // The station list: Left back to the menu, Up and Down turn its pages.
    GoToInMode(SCREEN_STATIONS, Left, MODE_IDLE, ui::MAIN_CLASS, SCREEN_MAIN),
    Act(SCREEN_STATIONS, Up, PreviousPage),
    Act(SCREEN_STATIONS, Down, NextPage),
    // Multipath sits between delay spread (Left), the geiger clicks (Right) and the station list
    // (Down). Up reaches the station list only from the command bar: the key does nothing.
    GoTo(SCREEN_MULTIPATH, Left, ui::DELAY_SPREAD_CLASS, SCREEN_DELAY_SPREAD),
    {SCREEN_MULTIPATH, Right, BOTH, {Ping, Switch, StartClicks}, 0, ui::GEIGER_CLASS, SCREEN_GEIGER},
    GoToInMode(SCREEN_MULTIPATH, Down, MODE_SCAN_ALL, ui::STATIONS_CLASS, SCREEN_STATIONS),
    GoToInMode(SCREEN_MULTIPATH, Up, MODE_SCAN_ALL, ui::STATIONS_CLASS, SCREEN_STATIONS, SOFT_KEY),
    {SCREEN_MULTIPATH, Up, KEY, {}},
    GoTo(SCREEN_DELAY_SPREAD, Right, ui::MULTIPATH_CLASS, SCREEN_MULTIPATH),
    // Leaving the geiger screen stops its clicks: the soft key before the switch, the key after.
    {SCREEN_GEIGER, Left, SOFT_KEY, {Ping, StopClicks, Switch}, 0, ui::MULTIPATH_CLASS, SCREEN_MULTIPATH},
    {SCREEN_GEIGER, Left, KEY, {Ping, Switch, StopClicks}, 0, ui::MULTIPATH_CLASS, SCREEN_MULTIPATH},
    // "Main Menu" from everywhere, stopping the geiger clicks on the way.
    {SCREEN_GEIGER, MainMenu, SOFT_KEY, {Ping, SetMode, StopClicks, Switch}, MODE_IDLE, ui::MAIN_CLASS, SCREEN_MAIN},
    {ANY_SCREEN, MainMenu, SOFT_KEY, {Ping, SetMode, Switch}, MODE_IDLE, ui::MAIN_CLASS, SCREEN_MAIN},
};

bool ComesFrom(NavSource rowSources, NavSource source) {
  return (static_cast<unsigned>(rowSources) & static_cast<unsigned>(source)) != 0;
}

// The screen a step acts on, found among the host's kept views; nullptr when it has none.
ui::SpectrumControls* SpectrumOf(const ui::ScreenHost& host) {
  return dynamic_cast<ui::SpectrumControls*>(host.FindScreen(ui::SPECTRUM_CLASS));
}
ui::PagedList* StationsOf(const ui::ScreenHost& host) {
  return dynamic_cast<ui::PagedList*>(host.FindScreen(ui::STATIONS_CLASS));
}

bool NeedsSpectrum(NavStep step) { return step == ChannelDown || step == ChannelUp || step == RequestShadedChannel; }
bool NeedsStations(NavStep step) { return step == PreviousPage || step == NextPage; }

void SetGeigerClicks(const ui::ScreenHost& host, bool run) {
  if (ui::GeigerClicks* clicks = host.Collaborators().clicks) clicks->Run(run);
}

}  // namespace

std::span<const NavigationRow> NavigationTable() { return kRows; }

const NavigationRow* FindNavigationRow(int screen, NavInput input, NavSource source) {
  for (const NavigationRow& row : kRows) {
    if ((row.screen == screen || row.screen == ANY_SCREEN) && row.input == input && ComesFrom(row.from, source))
      return &row;
  }
  return nullptr;
}

bool Navigate(ui::ScreenHost& host, int screen, NavInput input, NavSource source) {
  const NavigationRow* row = FindNavigationRow(screen, input, source);
  if (row == nullptr || row->steps[0] == None) return false;

  // A step on another screen's state needs that screen; without it the whole row does nothing.
  ui::SpectrumControls* spectrum = nullptr;
  ui::PagedList* stations = nullptr;
  for (NavStep step : row->steps) {
    if (NeedsSpectrum(step) && (spectrum = SpectrumOf(host)) == nullptr) return false;
    if (NeedsStations(step) && (stations = StationsOf(host)) == nullptr) return false;
  }

  for (NavStep step : row->steps) {
    switch (step) {
      case None:
        break;
      case Ping:
        host.PlaySound(ui::Sound::Ping);
        break;
      case SetMode:
        static_cast<void>(SetBoardModeForScreen(host.Collaborators(), row->mode));
        break;
      case RequestShadedChannel:
        // The board tunes to the shaded channel when it next asks for a command.
        static_cast<void>(RequestChannelForScreen(host.Collaborators(), spectrum->ShadeChannel(), row->mode));
        break;
      case StopClicks:
        SetGeigerClicks(host, false);
        break;
      case Switch:
        host.SwitchScreen(row->targetClass, ui::NAVIGATION_VIEW_ID, row->targetScreen);
        break;
      case StartClicks:
        // Only a geiger screen that is really shown may click: nothing else would stop the clicks.
        if (host.CurrentScreen() == SCREEN_GEIGER) SetGeigerClicks(host, true);
        break;
      case ChannelDown:
        spectrum->ChannelDown();
        break;
      case ChannelUp:
        spectrum->ChannelUp();
        break;
      case PreviousPage:
        stations->PreviousPage();
        break;
      case NextPage:
        stations->NextPage();
        break;
    }
  }
  return true;
}

std::optional<NavInput> ArrowOfKey(unsigned virtualKey) {
  switch (virtualKey) {
    case window::VK_LEFT:
      return Left;
    case window::VK_UP:
      return Up;
    case window::VK_DOWN:
      return Down;
    case window::VK_RIGHT:
      return Right;
    default:
      return std::nullopt;
  }
}

std::optional<NavInput> InputOfCommand(unsigned commandId) {
  switch (commandId) {
    case ui::ID_SOFT_LEFT:
      return Left;
    case ui::ID_SOFT_UP:
      return Up;
    case ui::ID_SOFT_DOWN:
      return Down;
    case ui::ID_SOFT_RIGHT:
      return Right;
    case ui::ID_MAIN_MENU:
      return MainMenu;
    default:
      return std::nullopt;
  }
}

bool SetBoardModeForScreen(const ui::ScreenCollaborators& collaborators, std::uint8_t mode) {
  model::ReceiverRequests* state = collaborators.requests;
  return state != nullptr && state->SetBoardMode(mode) == 0;
}

bool RequestChannelForScreen(const ui::ScreenCollaborators& collaborators, std::uint8_t channel,
                             std::uint8_t mode) {
  model::ReceiverRequests* state = collaborators.requests;
  return state != nullptr && state->RequestChannelChange(channel, mode) == 0;
}

bool NavigateByKey(ui::ScreenHost& host, int screen, unsigned virtualKey) {
  const std::optional<NavInput> arrow = ArrowOfKey(virtualKey);
  return arrow && Navigate(host, screen, *arrow, NavSource::Key);
}

}  // namespace screens
