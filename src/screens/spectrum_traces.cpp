/*
 * Keeps the trace switches consistent and carries out the per-sample step of a repaint. TakeSample
 * stores, draws and offers each sample to the marker in one go, and DrawMarkerDiamond then uses
 * the point that pass recorded, so it has to follow the pass.
 */
#include "screens/spectrum_traces.h"

#include <algorithm>

namespace screens {
namespace {

// The group of three a trace number belongs to: its first entry, or 0 outside both groups.
int GroupOf(int n) {
  if (n >= BAND_TRACE_FIRST && n < BAND_TRACE_FIRST + TRACES_PER_SCREEN) return BAND_TRACE_FIRST;
  if (n >= CHANNEL_TRACE_FIRST && n < CHANNEL_TRACE_FIRST + TRACES_PER_SCREEN) return CHANNEL_TRACE_FIRST;
  return 0;
}

bool IsEntry(int n) { return n >= 0 && n < TRACE_ENTRIES; }

constexpr int kDiamondHalfWidth = 4;
constexpr int kDiamondHeight = 8;

}  // namespace

SpectrumTraces::SpectrumTraces(int firstOfGroup) {
  for (auto& row : traces) std::fill(std::begin(row), std::end(row), LEVEL_FLOOR_DBM);
  // A number outside the table leaves every trace hidden and not live.
  if (IsEntry(firstOfGroup)) {
    traceVisible[firstOfGroup] = true;
    traceLive[firstOfGroup] = true;
  }
}

void SpectrumTraces::SelectLiveTrace(int n) {
  const int first = GroupOf(n);
  if (first == 0) return;
  // One loop sets the chosen trace and clears its neighbours: n = 5 leaves 4 and 6 off.
  for (int k = first; k < first + TRACES_PER_SCREEN; ++k) traceLive[k] = k == n;
}

void SpectrumTraces::ToggleTraceVisible(int n) {
  if (IsEntry(n)) traceVisible[n] = !traceVisible[n];
}

void SpectrumTraces::ToggleTracePeakHold(int n) {
  if (IsEntry(n)) tracePeakHold[n] = !tracePeakHold[n];
}

void TakeSample(SpectrumTraces& table, int t, int i, std::int16_t rawSample, int x, gdi::Dc& dc, MarkerPass& marker) {
  std::int16_t& stored = table.traces[t][i];
  const bool live = table.traceLive[t];
  if (live) {
    // A raw -12900 becomes -50 dBm. With peak hold on and -45 stored, -45 stays.
    std::int16_t level = SampleDbm(rawSample);
    if (table.tracePeakHold[t] && stored > level) level = stored;
    stored = HeldLevel(level);
  }

  const gdi::Point point{x, LevelY(stored)};
  // Without this move, a line would join the end of the previous trace to the start of this one.
  if (i == 0) dc.MoveTo(point.x, point.y);
  dc.LineTo(point.x, point.y);

  // A frozen trace is drawn from its stored levels but never affects the marker.
  if (!live) return;
  if (marker.searching) {
    // Strictly stronger wins, so of equal peaks the lowest sample keeps the marker.
    if (stored > marker.markerLevel) {
      marker.markerLevel = stored;
      marker.markerIndex = static_cast<std::int16_t>(i);
      marker.point = point;
      marker.pointSet = true;
    }
  } else if (i == marker.markerIndex) {
    marker.markerLevel = stored;
    marker.point = point;
    marker.pointSet = true;
  }
}

void DrawMarkerDiamond(gdi::Dc& dc, const MarkerPass& marker, int markerX) {
  // The point is the diamond's lower tip: at -50 dBm it lies at y 80 and the top at y 72.
  const gdi::Point p = marker.pointSet ? marker.point : gdi::Point{markerX, LevelY(HeldLevel(marker.markerLevel))};
  dc.MoveTo(p.x, p.y);
  dc.LineTo(p.x - kDiamondHalfWidth, p.y - kDiamondHeight / 2);
  dc.LineTo(p.x, p.y - kDiamondHeight);
  dc.LineTo(p.x + kDiamondHalfWidth, p.y - kDiamondHeight / 2);
  dc.LineTo(p.x, p.y);
}

}  // namespace screens
