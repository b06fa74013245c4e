// The channel spectrum: 22 MHz around the channel of the latest channel sweep, 64 samples, with
// the band screen's three traces, marker and PEAK SEARCH; ALL CH goes back to the band screen.
#pragma once

#include <cstdint>

#include "screens/spectrum_plot.h"
#include "screens/spectrum_traces.h"
#include "ui/heartbeat.h"
#include "ui/screen_view.h"
#include "ui/view_palette.h"

namespace screens {

inline constexpr int IDD_SPECTRUM_CH_FORM = 143;  // a form without controls
inline constexpr int CHANNEL_SAMPLES = 64;
// The marker starts on the middle sample, so its first reading is the channel's centre.
inline constexpr std::int16_t CHANNEL_MARKER_START = 32;

constexpr int ChannelSampleX(int i) { return 22 + i * 209 / 64; }
// Sample i of a sweep centred on centreMhz lies at centreMhz - 11 + i * 22 / 64 MHz.
constexpr int ChannelMarkerMhz(int centreMhz, int index) { return centreMhz - 11 + index * 22 / 64; }

class SpectrumCh : public ui::ScreenView {
 public:
  SpectrumCh();
  ~SpectrumCh() override;

  // Takes the latest channel sweep into the live trace and draws everything.
  void OnDraw(gdi::Dc& dc) override;
  // PEAK SEARCH, the trace switches (traces 4 to 6) and the INC box.
  void OnLButtonDown(unsigned flags, gdi::Point point) override;
  // Down goes back to the band spectrum.
  void OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) override;

  void SelectLiveTrace(int n) { table.SelectLiveTrace(n); }
  void ToggleTraceVisible(int n) { table.ToggleTraceVisible(n); }
  void ToggleTracePeakHold(int n) { table.ToggleTracePeakHold(n); }

  const SpectrumTraces& Traces() const { return table; }
  std::int16_t MarkerIndex() const { return marker_.index; }
  std::int16_t MarkerLevel() const { return marker_.level; }

 private:
  ui::ViewPalette palette_;
  SpectrumTraces table{CHANNEL_TRACE_FIRST};
  SpectrumMarker marker_{CHANNEL_MARKER_START, LEVEL_FLOOR_DBM};
  ui::Heartbeat heartbeat_;
};

}  // namespace screens
