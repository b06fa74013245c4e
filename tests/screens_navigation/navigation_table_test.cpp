// The navigation table: the two places where a key and its soft key are meant to differ are rows
// of their own, and no row hides behind another.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "model/board_mode.h"
#include "platform/window/messages.h"
#include "screens/navigation.h"
#include "ui/command_ids.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace {

using screens::FindNavigationRow;
using screens::NavigationRow;
using screens::NavInput;
using screens::NavSource;
using screens::NavStep;

using Steps = std::array<NavStep, screens::MAX_NAV_STEPS>;

// Gives a test a row to look at even when none is found: the failure is recorded and an empty row
// returned, so later checks fail instead of reading through null. That row is static because the
// caller keeps a reference to it.
const NavigationRow& RowFor(int screen, NavInput input, NavSource source) {
  static const NavigationRow kNone{};
  const NavigationRow* row = FindNavigationRow(screen, input, source);
  EXPECT_NE(row, nullptr) << "screen " << screen;
  return row ? *row : kNone;
}

// The key has a row with no steps, which is not the same as having no row: RowFor fails on a
// missing one. Steps has a fixed length, so Steps{} and the shorter lists are filled up with
// value-initialised steps, and the comparison covers the unused places too.
TEST(NavigationTable, MultipathUpKeyDoesNothingWhileItsSoftKeyOpensTheStationList) {
  const NavigationRow& key = RowFor(ui::SCREEN_MULTIPATH, NavInput::Up, NavSource::Key);
  EXPECT_EQ(key.steps, Steps{});

  const NavigationRow& softKey = RowFor(ui::SCREEN_MULTIPATH, NavInput::Up, NavSource::SoftKey);
  EXPECT_EQ(softKey.steps, (Steps{NavStep::Ping, NavStep::SetMode, NavStep::Switch}));
  EXPECT_EQ(softKey.mode, model::MODE_SCAN_ALL);
  EXPECT_EQ(softKey.targetClass, ui::STATIONS_CLASS);
  EXPECT_EQ(softKey.targetScreen, ui::SCREEN_STATIONS);
}

// The arrays are compared place by place, so the order of the steps is part of what is checked.
// Both rows hold the same three steps and lead to multipath; just the last two change places.
TEST(NavigationTable, GeigerLeftKeySwitchesBeforeStoppingTheClicksItsSoftKeyAfter) {
  const NavigationRow& key = RowFor(ui::SCREEN_GEIGER, NavInput::Left, NavSource::Key);
  EXPECT_EQ(key.steps, (Steps{NavStep::Ping, NavStep::Switch, NavStep::StopClicks}));
  const NavigationRow& softKey = RowFor(ui::SCREEN_GEIGER, NavInput::Left, NavSource::SoftKey);
  EXPECT_EQ(softKey.steps, (Steps{NavStep::Ping, NavStep::StopClicks, NavStep::Switch}));
  for (const NavigationRow* row : {&key, &softKey}) {
    EXPECT_EQ(row->targetClass, ui::MULTIPATH_CLASS);
    EXPECT_EQ(row->targetScreen, ui::SCREEN_MULTIPATH);
  }
}

// Apart from those two, a key and its soft key share one row.
TEST(NavigationTable, EveryOtherArrowMeansTheSameAsKeyAndAsSoftKey) {
  constexpr int kScreens[] = {ui::SCREEN_MAIN,     ui::SCREEN_SPECTRUM, ui::SCREEN_SPECTRUM_CH, ui::SCREEN_STATIONS,
                              ui::SCREEN_MULTIPATH, ui::SCREEN_DELAY_SPREAD, ui::SCREEN_GEIGER, ui::SCREEN_SECURITY,
                              ui::SCREEN_USAGE,    ui::SCREEN_UTILIZE,  ui::SCREEN_OPTIONS};
  for (int screen : kScreens) {
    for (NavInput arrow : {NavInput::Left, NavInput::Up, NavInput::Down, NavInput::Right}) {
      const bool meantToDiffer = (screen == ui::SCREEN_MULTIPATH && arrow == NavInput::Up) ||
                                 (screen == ui::SCREEN_GEIGER && arrow == NavInput::Left);
      if (meantToDiffer) continue;
      // Compares the row pointers and not their contents, so two separate rows with equal steps
      // would fail. An arrow with no row from either source gives null twice and passes.
      EXPECT_EQ(FindNavigationRow(screen, arrow, NavSource::Key), FindNavigationRow(screen, arrow, NavSource::SoftKey))
          << "screen " << screen << ", arrow " << static_cast<int>(arrow);
    }
  }
}

// A row that an earlier one covers for the same screen, input and source would never be used.
TEST(NavigationTable, NoRowIsHiddenBehindAnEarlierOne) {
  const auto table = screens::NavigationTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Takes each pair once, with the row that stands first in the table as the earlier one.
    for (std::size_t j = 0; j < i; ++j) {
      const NavigationRow& earlier = table[j];
      const NavigationRow& later = table[i];
      // An ANY_SCREEN row covers any later row for a particular screen, so it has to come after
      // the particular ones. The reverse order is accepted: there the general row serves as a
      // fallback.
      const bool sameScreen = earlier.screen == later.screen || earlier.screen == screens::ANY_SCREEN;
      // The sources are bit flags, and one bit in common is enough to count. For example, an
      // earlier row for both key and soft key clashes with a later row for the key alone, given
      // the same screen and input.
      const bool sharedSource = (static_cast<unsigned>(earlier.from) & static_cast<unsigned>(later.from)) != 0;
      EXPECT_FALSE(sameScreen && earlier.input == later.input && sharedSource) << "row " << i << " behind row " << j;
    }
  }
}

// No key stands for this input, so a lookup with the key source must find nothing, while the
// soft-key source finds a row that sends the idle mode.
TEST(NavigationTable, MainMenuIsACommandOnlyAndReachesTheMenuFromEveryScreen) {
  for (int screen : {ui::SCREEN_MAIN, ui::SCREEN_OPTIONS, ui::SCREEN_GEIGER, ui::SCREEN_SPECTRUM}) {
    EXPECT_EQ(FindNavigationRow(screen, NavInput::MainMenu, NavSource::Key), nullptr);
    const NavigationRow& row = RowFor(screen, NavInput::MainMenu, NavSource::SoftKey);
    EXPECT_EQ(row.targetScreen, ui::SCREEN_MAIN);
    EXPECT_EQ(row.mode, model::MODE_IDLE);
  }
  // Leaving the geiger screen this way must also stop the clicks, and does so after the mode is
  // set and before the switch.
  EXPECT_EQ(RowFor(ui::SCREEN_GEIGER, NavInput::MainMenu, NavSource::SoftKey).steps,
            (Steps{NavStep::Ping, NavStep::SetMode, NavStep::StopClicks, NavStep::Switch}));
}

// Keys and commands are translated by separate functions, and both must arrive at the same arrow
// for the shared rows to work. Return and the snapshot command stand for no input and give an
// empty optional.
TEST(NavigationTable, KeysAndCommandsNameTheirArrows) {
  struct Case {
    unsigned key;
    unsigned command;
    NavInput arrow;
  };
  for (const Case& c : {Case{window::VK_LEFT, ui::ID_SOFT_LEFT, NavInput::Left},
                        Case{window::VK_UP, ui::ID_SOFT_UP, NavInput::Up},
                        Case{window::VK_DOWN, ui::ID_SOFT_DOWN, NavInput::Down},
                        Case{window::VK_RIGHT, ui::ID_SOFT_RIGHT, NavInput::Right}}) {
    EXPECT_EQ(screens::ArrowOfKey(c.key), c.arrow);
    EXPECT_EQ(screens::InputOfCommand(c.command), c.arrow);
  }
  EXPECT_EQ(screens::InputOfCommand(ui::ID_MAIN_MENU), NavInput::MainMenu);
  EXPECT_EQ(screens::ArrowOfKey(window::VK_RETURN), std::nullopt);
  EXPECT_EQ(screens::InputOfCommand(ui::ID_SNAPSHOT), std::nullopt);
}

}  // namespace
