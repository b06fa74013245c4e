// The low-battery warning from a temporary folder laid out like /sys/class/power_supply.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "radio/sources/battery_monitor.h"
#include "support/analyzer_process.h"

namespace radio {
namespace {

using Attributes = std::map<std::string, std::string>;

// Writes one supply's attribute files, each with the line end sysfs gives them.
void WriteSupply(const std::filesystem::path& root, const std::string& name, const Attributes& attributes) {
  const std::filesystem::path folder = root / name;
  std::filesystem::create_directories(folder);
  // Each stream is a temporary that closes at the end of its own pass, so every file is complete
  // on disk before the caller lets the monitor read the folder.
  for (const auto& [file, text] : attributes) std::ofstream(folder / file) << text << "\n";
}

const Attributes MAINS = {{"type", "Mains"}, {"online", "1"}};

// Gives the charge directly as capacity and sets no scope, so cases that need energy_now and
// energy_full, a device scope or an unreadable charge spell out their own attributes instead.
Attributes Battery(int percent, const char* status) {
  return {{"type", "Battery"}, {"capacity", std::to_string(percent)}, {"status", status}, {"present", "1"}};
}

// One state of the whole folder, not a change to the previous one: a supply left out here is gone
// at this step. The flag tells whether this one Check returns a message.
struct Step {
  std::map<std::string, Attributes> supplies;
  bool warns;
};

// The steps run in order against a single monitor, so what a step expects can depend on warnings
// given in earlier ones.
struct RuleCase {
  const char* name;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// The threshold of 10 is exclusive: 9 warns, 10 does not. The energy case comes to 4100000 /
// 50000000 = 8.2 percent, hence a warning. In the re-arming case 9 warns, charging at 9 and
// falling to 7 stay silent, charging at 12 re-arms, and the next 9 warns again.
const RuleCase RULE_CASES[] = {
    {"low and discharging warns once", {{{{"BAT0", Battery(9, "Discharging")}, {"AC", MAINS}}, true},
                                        {{{"BAT0", Battery(8, "Discharging")}, {"AC", MAINS}}, false},
                                        {{{"BAT0", Battery(3, "Discharging")}}, false}}},
    {"low but charging", {{{{"BAT0", Battery(9, "Charging")}}, false}}},
    {"low on the mains, not charging", {{{{"BAT0", Battery(5, "Not charging")}}, false}}},
    {"half full and discharging", {{{{"BAT0", Battery(50, "Discharging")}}, false}}},
    {"exactly the threshold", {{{{"BAT0", Battery(10, "Discharging")}}, false}}},
    {"no battery at all", {{{{"AC", MAINS}}, false}, {{}, false}}},
    {"a mouse's battery is not the machine's",
     {{{{"hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "4"}, {"status", "Discharging"}}}},
       false}}},
    {"charge from energy_now and energy_full",
     {{{{"BAT1", {{"type", "Battery"}, {"energy_now", "4100000"}, {"energy_full", "50000000"}, {"status", "Discharging"}}}},
       true}}},
    {"a battery whose charge cannot be read", {{{{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}}}}, false}}},
    {"warns again only after a charge",
     {{{{"BAT0", Battery(9, "Discharging")}}, true},
      {{{"BAT0", Battery(9, "Charging")}}, false},     // still below: not charged back yet
      {{{"BAT0", Battery(7, "Discharging")}}, false},
      {{{"BAT0", Battery(12, "Charging")}}, false},    // charged back above the threshold
      {{{"BAT0", Battery(9, "Discharging")}}, true}}},
    {"each battery warns for itself",
     {{{{"BAT0", Battery(9, "Discharging")}, {"BAT1", Battery(60, "Discharging")}}, true},
      {{{"BAT0", Battery(8, "Discharging")}, {"BAT1", Battery(9, "Discharging")}}, true},
      {{{"BAT0", Battery(7, "Discharging")}, {"BAT1", Battery(8, "Discharging")}}, false}}},
};

class LowBatteryTest : public testing::TestWithParam<RuleCase> {};

TEST_P(LowBatteryTest, WarnsAsTheRuleSays) {
  kq3test::TempFolder root;
  BatteryMonitor monitor(root.Path());
  // Four different values, the last with four different bytes, so the payload check below catches
  // swapped counters as well as a wrong byte order: 0x01020304 must come out as 4, 3, 2, 1.
  const boardkit::RateCounters counters = {1, 2, 3, 0x01020304};
  for (std::size_t s = 0; s < GetParam().steps.size(); ++s) {
    const Step& step = GetParam().steps[s];
    // Emptying the folder keeps supplies of the last step from lingering, such as the AC that the
    // third step of the first case no longer has. The monitor itself lives on and keeps its memory
    // of warnings.
    std::filesystem::remove_all(root.Path());
    std::filesystem::create_directories(root.Path());
    for (const auto& [name, attributes] : step.supplies) WriteSupply(root.Path(), name, attributes);
    const std::optional<boardkit::BoardMessage> message = monitor.Check(counters);
    // Stops the case at the first wrong step, since the later expectations build on the state this
    // one leaves.
    ASSERT_EQ(message.has_value(), step.warns) << "step " << s;
    if (message) {
      EXPECT_EQ(message->type, 13);
      // The rate counters ride along, as in every low-battery message of the board.
      EXPECT_EQ(message->payload, (boardkit::Bytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 3, 2, 1}));
    }
  }
}

// Test names may hold only letters, digits and underscores, so every other character becomes an
// underscore: "low but charging" turns into low_but_charging. Two case names that differ only in
// punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Rule, LowBatteryTest, testing::ValuesIn(RULE_CASES), [](const auto& test) {
  std::string name;
  for (const char* p = test.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST(BatteryMonitor, AMissingFolderIsAMachineWithoutBattery) {
  BatteryMonitor monitor("/nonexistent/power_supply");
  EXPECT_FALSE(monitor.Check({}));
}

TEST(BatteryMonitor, ItsTimerDescriptorBringsTheReadings) {
  kq3test::TempFolder root;
  WriteSupply(root.Path(), "BAT0", Battery(9, "Discharging"));
  BatteryMonitor monitor(root.Path(), std::chrono::milliseconds(20));
  // Must hold before the loop, because poll ignores a negative descriptor and would just time out
  // until the deadline.
  ASSERT_GE(monitor.Fd(), 0);
  // The first reading is due at once, the warning with it; later ones find it given.
  int warnings = 0;
  int readings = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (readings < 3 && std::chrono::steady_clock::now() < deadline) {
    pollfd p{monitor.Fd(), POLLIN, 0};
    // A time-out or an interrupted call goes back to the loop condition, so the ten-second
    // deadline still ends the test when the timer never fires.
    if (poll(&p, 1, 1000) != 1) continue;
    ++readings;
    if (monitor.ReadReady({})) ++warnings;
  }
  EXPECT_EQ(readings, 3);
  EXPECT_EQ(warnings, 1);
}

TEST(BatteryMonitor, ReadsTheBatteriesOnly) {
  kq3test::TempFolder root;
  WriteSupply(root.Path(), "AC", MAINS);
  WriteSupply(root.Path(), "BAT1", Battery(80, "Full"));
  // Written after BAT1 on purpose: the expected order below is by name, not by creation.
  WriteSupply(root.Path(), "BAT0", Battery(42, "Discharging"));
  const std::vector<BatteryReading> batteries = ReadBatteries(root.Path());
  ASSERT_EQ(batteries.size(), 2u);
  EXPECT_EQ(batteries[0].name, "BAT0");
  EXPECT_EQ(batteries[0].percent, 42);
  EXPECT_TRUE(batteries[0].discharging);
  EXPECT_EQ(batteries[1].name, "BAT1");
  EXPECT_FALSE(batteries[1].discharging);
}

}  // namespace
}  // namespace radio
