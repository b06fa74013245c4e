// The low-battery warning (board message 13) from the machine's own battery, as the power-supply
// class of sysfs reports it (/sys/class/power_supply/*/).
//
// A supply counts when its `type` is "Battery" and it powers the system (its `scope`, when there
// is one, is not "Device": a wireless mouse's battery is not the analyzer's). Its charge is
// `capacity` in per cent, or else energy_now / energy_full or charge_now / charge_full.
//
// The rule: a battery below 10 % whose `status` is "Discharging" warns once. It warns again only
// after it has been charged back: seen at 10 % or more while not discharging. A machine without a
// battery, or a battery on the mains, never warns.
//
// The warning message carries the board's rate counters as well (the analyzer reads type 13 as a
// rate-counter report too), so the run loop passes the counters of the channel it is on.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boardkit/messages/board_message.h"
#include "boardkit/messages/rate_counter_message.h"

namespace radio {

inline constexpr int LOW_BATTERY_PERCENT = 10;
inline constexpr auto BATTERY_CHECK_INTERVAL = std::chrono::seconds(10);
inline constexpr const char* POWER_SUPPLY_ROOT = "/sys/class/power_supply";

struct BatteryReading {
  std::string name;       // the supply's folder name, e.g. BAT0
  int percent = 0;
  bool discharging = false;
};

// The system batteries under `root` whose charge can be read, in name order.
std::vector<BatteryReading> ReadBatteries(const std::filesystem::path& root);

// Decides when to warn, from one reading of every battery after another.
class LowBatteryRule {
 public:
  // True when this reading is the one to warn on.
  bool Update(const std::vector<BatteryReading>& batteries);

 private:
  std::map<std::string, bool> warned_;  // by battery name
};

class BatteryMonitor {
 public:
  // Reads `root` now and then every `interval` (a timer descriptor, so the run loop polls it
  // like any other source).
  explicit BatteryMonitor(std::filesystem::path root = POWER_SUPPLY_ROOT,
                          std::chrono::milliseconds interval = BATTERY_CHECK_INTERVAL);
  ~BatteryMonitor();
  BatteryMonitor(const BatteryMonitor&) = delete;
  BatteryMonitor& operator=(const BatteryMonitor&) = delete;

  int Fd() const { return timer_; }
  // When the timer is due: reads the batteries; the warning message when it is time for one.
  std::optional<boardkit::BoardMessage> ReadReady(const boardkit::RateCounters& counters);
  // Takes the timer's expiry without reading the batteries; true when it had expired.
  bool TakeTick();
  // Reads the batteries now, whatever the timer says.
  std::optional<boardkit::BoardMessage> Check(const boardkit::RateCounters& counters);

 private:
  std::filesystem::path root_;
  int timer_ = -1;
  LowBatteryRule rule_;
};

}  // namespace radio
