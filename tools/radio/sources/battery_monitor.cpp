/*
 * Polls the power-supply folder on a timer and turns a low battery into a board message. ReadReady
 * takes the timer's expiry and hands over to Check, which reads all batteries afresh and passes
 * them to LowBatteryRule; a message is built only when the rule says so. The rule's memory of
 * which batteries have been warned about is the only state kept between readings, so direct calls
 * of Check and timed ones share it.
 */
#include "radio/sources/battery_monitor.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>

namespace radio {
namespace {

constexpr long NANOSECONDS_PER_MILLISECOND = 1000000;
constexpr std::size_t MAX_ATTRIBUTE_BYTES = 64;

// One sysfs attribute's text without its line end; empty when the file is missing.
std::string Attribute(const std::filesystem::path& folder, const char* name) {
  // A missing file needs no check of its own: the read then takes nothing, gcount() is 0 and the
  // text shrinks to empty. A short file also ends the read early, but gcount() still gives its
  // length.
  std::ifstream in(folder / name);
  std::string text(MAX_ATTRIBUTE_BYTES, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) text.pop_back();
  return text;
}

// The whole text must be a number: "85" is read, while "85%" and "" give nothing.
std::optional<long long> Number(const std::string& text) {
  long long n = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return n;
}

std::optional<int> Percent(const std::filesystem::path& folder) {
  if (std::optional<long long> capacity = Number(Attribute(folder, "capacity"))) {
    return static_cast<int>(std::clamp(*capacity, 0LL, 100LL));
  }
  // Integer division rounds down: 4960000 of 50000000 is 9.92 % and gives 9, which is under the
  // warning limit. The min() keeps a battery charged beyond its stated full value at 100.
  for (const auto& [now, full] : {std::pair{"energy_now", "energy_full"}, std::pair{"charge_now", "charge_full"}}) {
    const std::optional<long long> n = Number(Attribute(folder, now));
    const std::optional<long long> f = Number(Attribute(folder, full));
    if (n && f && *f > 0 && *n >= 0) return static_cast<int>(std::min(*n, *f) * 100 / *f);
  }
  return std::nullopt;
}

}  // namespace

std::vector<BatteryReading> ReadBatteries(const std::filesystem::path& root) {
  std::vector<BatteryReading> out;
  // With an error code, a root that cannot be opened gives an empty list instead of an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
    const std::filesystem::path& folder = entry.path();
    if (Attribute(folder, "type") != "Battery" || Attribute(folder, "scope") == "Device") continue;
    const std::optional<int> percent = Percent(folder);
    if (!percent) continue;
    out.push_back({folder.filename().string(), *percent, Attribute(folder, "status") == "Discharging"});
  }
  std::sort(out.begin(), out.end(), [](const BatteryReading& a, const BatteryReading& b) { return a.name < b.name; });
  return out;
}

bool LowBatteryRule::Update(const std::vector<BatteryReading>& batteries) {
  bool warn = false;
  for (const BatteryReading& b : batteries) {
    // A battery seen for the first time starts as not warned. Readings of 9 % discharging, 8 %
    // discharging, 12 % discharging, 12 % charging and 9 % discharging warn on the first and the
    // last: only the fourth clears the flag.
    bool& warned = warned_[b.name];
    if (!warned && b.discharging && b.percent < LOW_BATTERY_PERCENT) {
      warned = true;
      warn = true;
    } else if (warned && !b.discharging && b.percent >= LOW_BATTERY_PERCENT) {
      warned = false;
    }
  }
  return warn;
}

BatteryMonitor::BatteryMonitor(std::filesystem::path root, std::chrono::milliseconds interval)
    : root_(std::move(root)) {
  timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  const long ms = std::max<long>(1, static_cast<long>(interval.count()));
  itimerspec every{};
  every.it_interval.tv_sec = ms / 1000;
  every.it_interval.tv_nsec = (ms % 1000) * NANOSECONDS_PER_MILLISECOND;
  // Must not be zero, which would leave the timer disarmed.
  every.it_value.tv_nsec = 1;  // the first reading at once
  if (timer_ >= 0) timerfd_settime(timer_, 0, &every, nullptr);
}

BatteryMonitor::~BatteryMonitor() {
  if (timer_ >= 0) close(timer_);
}

bool BatteryMonitor::TakeTick() {
  std::uint64_t expirations = 0;
  // The read also resets the expiry count, so several missed intervals make one tick. The
  // descriptor is non-blocking: before the timer is due the read fails and this is false.
  return read(timer_, &expirations, sizeof expirations) == static_cast<ssize_t>(sizeof expirations);
}

std::optional<boardkit::BoardMessage> BatteryMonitor::ReadReady(const boardkit::RateCounters& counters) {
  if (!TakeTick()) return std::nullopt;
  return Check(counters);
}

std::optional<boardkit::BoardMessage> BatteryMonitor::Check(const boardkit::RateCounters& counters) {
  if (!rule_.Update(ReadBatteries(root_))) return std::nullopt;
  return boardkit::BuildLowBatteryMessage(counters);
}

}  // namespace radio
