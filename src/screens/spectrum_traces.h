// The trace table both spectrum screens keep: three traces of stored levels in whole dBm, each
// with its live, visible and peak-hold switches, and the marker that follows the live trace.
//
// The band screen uses entries 1 to 3 and the first 273 samples of each row, the channel screen
// its own table's entries 4 to 6 and the first 64; exactly one trace of a screen's group is live.
#pragma once

#include <cstdint>

#include "platform/gdi/dc.h"
#include "platform/gdi/geometry.h"

namespace screens {

inline constexpr int TRACE_ENTRIES = 7;
inline constexpr int TRACE_ROW_SAMPLES = 275;
inline constexpr int BAND_TRACE_FIRST = 1;     // "TRACE 1" to "TRACE 3" of the band screen
inline constexpr int CHANNEL_TRACE_FIRST = 4;  // "TRACE 1" to "TRACE 3" of the channel screen
inline constexpr int TRACES_PER_SCREEN = 3;

// The plot's level range: stored samples are held inside it.
inline constexpr std::int16_t LEVEL_FLOOR_DBM = -100;
inline constexpr std::int16_t LEVEL_CEILING_DBM = -30;

// The board reports levels in 1/256 dBm; the screens keep whole dBm, truncated toward zero.
constexpr std::int16_t SampleDbm(std::int16_t raw) { return static_cast<std::int16_t>(raw / 256); }
constexpr std::int16_t HeldLevel(int dbm) {
  return static_cast<std::int16_t>(dbm < LEVEL_FLOOR_DBM ? LEVEL_FLOOR_DBM
                                   : dbm > LEVEL_CEILING_DBM ? LEVEL_CEILING_DBM
                                                             : dbm);
}
// Two pixels per dB: -30 dBm at y 40, -100 dBm at y 180.
constexpr int LevelY(int dbm) { return 180 - (dbm + 100) * 140 / 70; }

struct SpectrumTraces {
  // Every sample at the floor; trace firstOfGroup alone visible and live.
  explicit SpectrumTraces(int firstOfGroup);

  // n in the group 1 to 3 or 4 to 6 becomes that group's only live trace; any other n changes
  // nothing.
  void SelectLiveTrace(int n);
  void ToggleTraceVisible(int n);
  void ToggleTracePeakHold(int n);

  std::int16_t traces[TRACE_ENTRIES][TRACE_ROW_SAMPLES];
  bool traceVisible[TRACE_ENTRIES] = {};
  bool tracePeakHold[TRACE_ENTRIES] = {};
  bool traceLive[TRACE_ENTRIES] = {};
};

// One repaint's pass of the marker over the live trace. Without a search the marker stays on its
// sample and takes that sample's level; with one it moves to the first strongest sample.
struct MarkerPass {
  std::int16_t& markerIndex;
  std::int16_t& markerLevel;
  bool searching = false;
  bool pointSet = false;
  gdi::Point point{};
};

// Step over sample i of trace t for one repaint: a live trace takes rawSample (held at the
// maximum while peak hold is on, then kept inside the plot's range), the pen goes to the stored
// level at x, and the live trace moves or reads the marker.
void TakeSample(SpectrumTraces& table, int t, int i, std::int16_t rawSample, int x, gdi::Dc& dc, MarkerPass& marker);

// The white diamond standing on the marker point. When no sample placed the marker in this
// repaint (its trace hidden, or a search that found nothing above the floor), it stands where
// the readouts say: over the marker's sample at the marker's level.
void DrawMarkerDiamond(gdi::Dc& dc, const MarkerPass& marker, int markerX);

}  // namespace screens
