// The band spectrum: up to three traces of level against frequency from 2401 to about 2495 MHz,
// each live, frozen or hidden and with peak hold, a marker with its readout, PEAK SEARCH, and a
// grey shade over the channel the Left and Right keys choose; Up opens that channel alone.
#pragma once

#include <cstdint>

#include "air/band_sweep.h"
#include "air/channel_plan.h"
#include "screens/spectrum_plot.h"
#include "screens/spectrum_traces.h"
#include "ui/heartbeat.h"
#include "ui/screen_controls.h"
#include "ui/screen_view.h"

namespace screens {

inline constexpr int IDD_SPECTRUM_FORM = 110;  // a form without controls
inline constexpr int BAND_SAMPLES = air::BAND_SWEEP_SAMPLES;
// The marker starts on the middle sample.
inline constexpr std::int16_t BAND_MARKER_START = 138;

// Sample i of the band sweep lies at 2401 + i * 94 / 273 MHz (air/band_sweep.h); the plot is 209
// pixels wide.
constexpr int BandSampleX(int i) { return 22 + i * 209 / BAND_SAMPLES; }
constexpr int BandMarkerMhz(int index) { return air::BAND_SWEEP_FIRST_MHZ + index * air::BAND_SWEEP_SPAN_MHZ / BAND_SAMPLES; }
// The centre of an 802.11b channel (the channel plan's), and where a frequency lies on the plot.
using air::ChannelCentreMhz;
constexpr int FrequencyX(int mhz) { return (mhz - 2400) * 22 / 10 + 20; }

class Spectrum : public ui::ScreenView, public ui::SpectrumControls {
 public:
  Spectrum();
  ~Spectrum() override;

  // Takes the latest band sweep into the live trace and draws everything.
  void OnDraw(gdi::Dc& dc) override;
  // PEAK SEARCH, the trace switches and the INC box.
  void OnLButtonDown(unsigned flags, gdi::Point point) override;
  // Left and Right move the shade, Up opens the shaded channel, Down the main menu.
  void OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) override;

  // ui::SpectrumControls, also reached from the command bar.
  void ChannelDown() override;
  void ChannelUp() override;
  std::uint8_t ShadeChannel() const override;

  void SelectLiveTrace(int n) { table.SelectLiveTrace(n); }
  void ToggleTraceVisible(int n) { table.ToggleTraceVisible(n); }
  void ToggleTracePeakHold(int n) { table.ToggleTracePeakHold(n); }

  // What a snapshot saves, as the last repaint left it.
  const SpectrumTraces& Traces() const { return table; }
  std::int16_t MarkerIndex() const { return marker_.index; }
  std::int16_t MarkerLevel() const { return marker_.level; }

 private:
  std::int32_t shadeChannel = 1;
  SpectrumMarker marker_{BAND_MARKER_START, LEVEL_FLOOR_DBM};
  SpectrumTraces table{BAND_TRACE_FIRST};
  ui::Heartbeat heartbeat_;
};

}  // namespace screens
