// One table of where the arrow keys and the command bar's soft keys lead on every screen. The
// screens' key handlers and the frame's soft-key commands both read it, so a key and its soft key
// cannot drift apart; where the two are meant to differ, each has its own row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ui/screen_host.h"

namespace screens {

// The four arrows (keys and soft keys alike) and the command bar's "Main Menu".
enum class NavInput : std::uint8_t { Left, Up, Down, Right, MainMenu };

// Where an input comes from: the release of a hardware key, or a command of the command bar.
enum class NavSource : std::uint8_t { Key = 1, SoftKey = 2, Both = 3 };

// What a row does, step by step, in its order.
enum class NavStep : std::uint8_t {
  None,               // fills the rest of a row
  Ping,               // the key click
  SetMode,            // the row's board mode
  RequestShadedChannel,  // the board to the band spectrum's shaded channel, in the row's mode
  StopClicks,         // the geiger clicks end
  Switch,             // to the row's screen
  StartClicks,        // the geiger clicks begin, when the geiger screen is really shown
  ChannelDown,        // the band spectrum's shade one channel down
  ChannelUp,          // ... one channel up
  PreviousPage,       // the station list's previous page
  NextPage,           // ... next page
};

inline constexpr int ANY_SCREEN = 0;
inline constexpr int MAX_NAV_STEPS = 4;

struct NavigationRow {
  int screen;  // a screen number, or ANY_SCREEN after every screen's own rows
  NavInput input;
  NavSource from;
  std::array<NavStep, MAX_NAV_STEPS> steps;
  std::uint8_t mode = 0;
  std::string_view targetClass = {};
  int targetScreen = 0;
};

// Every row, in the order they are looked up.
std::span<const NavigationRow> NavigationTable();

// The first row for the input on the screen from the source, or nullptr: that input does
// nothing there.
const NavigationRow* FindNavigationRow(int screen, NavInput input, NavSource source);

// Carries out the row for the input on the screen. False when no row applies, or when the screen
// the row acts on is not there; then nothing happens and nothing plays.
bool Navigate(ui::ScreenHost& host, int screen, NavInput input, NavSource source);

// The arrow a key code stands for, or nothing for any other key.
std::optional<NavInput> ArrowOfKey(unsigned virtualKey);
// The input a command of the command bar stands for, or nothing for other commands.
std::optional<NavInput> InputOfCommand(unsigned commandId);

// The board set to the mode the screen being entered measures in, or tuned to a channel in that
// mode. A refusal changes nothing the user sees, as it never has: without a board link there is
// nothing to set, and a message refused by a full transmit queue is counted by the link and shown
// in the state answer (link.droppedMessages). False on a refusal.
bool SetBoardModeForScreen(const ui::ScreenCollaborators& collaborators, std::uint8_t mode);
bool RequestChannelForScreen(const ui::ScreenCollaborators& collaborators, std::uint8_t channel, std::uint8_t mode);

// A screen's key handler: the key released on that screen, carried out as the table says. False
// when the table gives the key no meaning there.
bool NavigateByKey(ui::ScreenHost& host, int screen, unsigned virtualKey);

}  // namespace screens
