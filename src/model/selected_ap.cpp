#include "model/selected_ap.h"

#include <algorithm>
#include <iterator>

namespace model {
namespace {

constexpr double FULL_PERCENT = 100.0;

int16_t Advance(int16_t index) { return static_cast<int16_t>((index + 1) % WINDOW_ENTRIES); }

// Pushes value as the newest entry. Returns true and sets evicted when the window was full and
// its oldest entry had to leave.
bool Push(RateWindow& window, int16_t value, int16_t& evicted) {
  bool full = window.count >= WINDOW_ENTRIES;
  if (full) {
    evicted = window.entries[window.oldest];
    window.oldest = Advance(window.oldest);
  } else {
    ++window.count;
  }
  window.entries[window.next] = value;
  window.next = Advance(window.next);
  return full;
}

void UpdateErrorWindow(SelectedApTracking& tracking, int rateIndex, uint8_t frameValid) {
  RateWindow& window = tracking.rateWindows[rateIndex];
  RateStats& stats = tracking.selectedAp.rateStats[rateIndex];
  int16_t evicted = 0;
  if (Push(window, frameValid, evicted) && evicted == 0) --stats.errorCount;
  if (frameValid == 0) ++stats.errorCount;
  // Whole numbers first, as the instrument always showed it: 10 errors in 1024 frames read 0 %.
  const uint32_t percent = stats.errorCount * 100u / static_cast<uint32_t>(window.count);
  stats.perPercent = std::min(static_cast<double>(percent), FULL_PERCENT);
}

void UpdateUseWindow(SelectedApTracking& tracking, int rateIndex) {
  RateWindow& window = tracking.allRateWindow;
  RateStats* stats = tracking.selectedAp.rateStats;
  int16_t evicted = 0;
  if (Push(window, static_cast<int16_t>(rateIndex), evicted) && evicted >= 0 && evicted < RATE_COUNT) {
    --stats[evicted].windowCount;
  }
  ++stats[rateIndex].windowCount;
  for (int r = 0; r < MEASURED_RATE_COUNT; ++r) {
    const double percent = static_cast<double>(stats[r].windowCount * 100u) / static_cast<double>(window.count);
    stats[r].usePercent = std::min(percent, FULL_PERCENT);
  }
}

}  // namespace

void RecordSelectedApFrame(SelectedApTracking& tracking, int8_t rssi, const uint16_t (&profile)[PROFILE_POINTS],
                           int rateIndex, uint8_t frameValid) {
  SelectedAp& ap = tracking.selectedAp;
  ++ap.frames;
  std::copy(std::begin(profile), std::end(profile), ap.profile);
  ap.rssi = rssi;
  if (rateIndex < 0 || rateIndex >= RATE_COUNT) rateIndex = RATE_OTHER;
  // A rate outside 802.11b has no error window: its errors say nothing about the four rates shown.
  if (rateIndex < MEASURED_RATE_COUNT) UpdateErrorWindow(tracking, rateIndex, frameValid);
  UpdateUseWindow(tracking, rateIndex);
}

}  // namespace model
