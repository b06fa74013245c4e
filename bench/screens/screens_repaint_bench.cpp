// What one OnDraw of each screen costs, drawn by the real screen inside the screens' own frame into a
// 240 x 270 memory context, with the model as a busy office leaves it: a full page of access
// points and stations, sweeps with peaks on three channels, a selected access point with an echo
// in its profile, and rate counters.
//
// scripts/bench turns each median into the share of one core the screen's repaints take at the
// board's fastest refresh. It assumes five repaints a second: the channel sweep's rate, the
// fastest message that asks for a repaint (band sweeps come four times a second, hops every 200
// or 300 ms, everything else once a second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/ap_table.h"
#include "model/board_mode.h"
#include "model/byte_reader.h"
#include "model/receiver_state.h"
#include "model/selected_ap.h"
#include "model/text_field.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/sound/audio_backend.h"
#include "platform/window/app.h"
#include "screens/screen_frame.h"
#include "ui/screen_classes.h"
#include "ui/screen_kit.h"
#include "ui/screen_numbers.h"

namespace {

constexpr int CLIENT_WIDTH = 240;
constexpr int CLIENT_HEIGHT = 270;
constexpr int ACCESS_POINTS = 14;
constexpr int STATIONS = 10;

// The board stays unconnected: whatever a screen would send it is dropped.
class UnconnectedState : public model::ReceiverState {
 public:
  explicit UnconnectedState(model::ApTable* table) : model::ReceiverState(nullptr, table) {}
  int SendToBoard(std::uint8_t, const std::uint8_t*, std::uint16_t) override { return 0; }
};

void PutLe16(std::vector<std::uint8_t>& bytes, std::size_t at, std::int16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
}

// A level in dBm with peaks at channels 1, 6 and 11 over a -95 dBm floor, at a frequency in MHz.
std::int16_t SceneLevel(double mhz) {
  double level = -95.0;
  for (const double centre : {2412.0, 2437.0, 2462.0}) {
    const double offset = (mhz - centre) / 8.0;
    level = std::max(level, -45.0 - 12.0 * offset * offset);
  }
  return static_cast<std::int16_t>(level);
}

void FillModel(model::ApTable& table, UnconnectedState& state) {
  {
    model::TableGuard guard(table);
    for (int n = 0; n < ACCESS_POINTS + STATIONS; ++n) {
      model::ApRecord* record = guard.NewRecord();
      if (!record) break;
      const bool accessPoint = n < ACCESS_POINTS;
      const std::string mac = "021A2B00" + std::to_string(1000 + n);
      model::CopyText(record->mac, mac.c_str());
      if (accessPoint) model::CopyText(record->ssid, ("OFFICE-" + std::to_string(n)).c_str());
      record->rssi = static_cast<std::int16_t>(-40 - 3 * n);
      record->channel = static_cast<std::int16_t>(1 + (n * 5) % 11);
      record->privacy = static_cast<std::uint8_t>(n % 2);
      record->kind = accessPoint ? model::KIND_ACCESS_POINT : model::KIND_STATION;
      record->seen = 1;
      guard.InsertSorted(record);
    }
    model::SelectedApTracking& tracking = state.Tracking(guard);
    model::CopyText(tracking.selectedAp.mac, "021A2B001000");
    model::CopyText(tracking.selectedAp.ssid, "OFFICE-0");
    std::uint16_t profile[model::PROFILE_POINTS] = {};
    for (int i = 0; i < model::PROFILE_POINTS; ++i) profile[i] = static_cast<std::uint16_t>(300 + 10 * (i % 3));
    profile[8] = 4000;
    profile[12] = 1800;
    for (int frame = 0; frame < 200; ++frame)
      model::RecordSelectedApFrame(tracking, static_cast<std::int8_t>(-48 - frame % 5), profile, frame % 4, frame % 9 != 0);
  }
  state.MarkSelectedApUpdated();

  std::vector<std::uint8_t> band(model::BAND_SWEEP_BYTES);
  for (std::size_t i = 0; i < model::BAND_SWEEP_SAMPLES; ++i)
    PutLe16(band, 2 * i, SceneLevel(2400.0 + 100.0 * static_cast<double>(i) / model::BAND_SWEEP_SAMPLES));
  state.StoreBandSweep(model::ByteReader(band.data(), band.size()));

  std::vector<std::uint8_t> channel(model::CHANNEL_SWEEP_BYTES);
  channel[0] = 6;
  for (std::size_t i = 0; i < model::CHANNEL_SWEEP_SAMPLES; ++i)
    PutLe16(channel, 2 + 2 * i, SceneLevel(2427.0 + 20.0 * static_cast<double>(i) / model::CHANNEL_SWEEP_SAMPLES));
  state.StoreChannelSweep(model::ByteReader(channel.data(), channel.size()));

  const std::uint8_t counters[model::RATE_COUNTER_BYTES] = {50, 0, 0, 0, 50, 0, 0, 0, 200, 0, 0, 0, 188, 2, 0, 0};
  state.SetRateCounterBytes(counters);
}

// Everything a screen needs to be shown, made once for the whole program.
struct Setting {
  Setting() {
    static_cast<void>(sound::SelectBackend("none", sound::Pace::Fast));
    ui::ScreenCollaborators collaborators;
    collaborators.readings = &state;
    collaborators.requests = &state;
    collaborators.kit = &kit;
    collaborators.clock = &sys::Clock::Instance();
    frame.SetCollaborators(collaborators);
    frame.Create();
    FillModel(table, state);
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(CLIENT_WIDTH, CLIENT_HEIGHT);
    dc.SelectObject(&bitmap);
  }
  window::App app;
  model::ApTable table;
  UnconnectedState state{&table};
  ui::ScreenKit kit;
  screens::ScreenFrame frame;
  gdi::Dc dc;
  gdi::Bitmap bitmap;
};

Setting& TheSetting() {
  static Setting setting;
  return setting;
}

void BM_ScreenOnDraw(benchmark::State& benchmarkState, const char* viewClass, int screenNumber) {
  Setting& setting = TheSetting();
  setting.frame.SwitchScreen(viewClass, ui::NAVIGATION_VIEW_ID, screenNumber);
  setting.app.RunUntilIdle();
  window::View* view = setting.frame.GetActiveView();
  if (!view || view->ClassName() != viewClass) {
    benchmarkState.SkipWithError("the screen did not open");
    return;
  }
  for (auto _ : benchmarkState) {
    // A new frame for the screens that draw only what changed since their last repaint.
    setting.state.MarkSelectedApUpdated();
    view->OnDraw(setting.dc);
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(BM_ScreenOnDraw, Main, ui::MAIN_CLASS, ui::SCREEN_MAIN)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenOnDraw, Spectrum, ui::SPECTRUM_CLASS, ui::SCREEN_SPECTRUM)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenOnDraw, SpectrumCh, ui::SPECTRUM_CH_CLASS, ui::SCREEN_SPECTRUM_CH)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenOnDraw, Stations, ui::STATIONS_CLASS, ui::SCREEN_STATIONS)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenOnDraw, Multipath, ui::MULTIPATH_CLASS, ui::SCREEN_MULTIPATH)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenOnDraw, DelaySpread, ui::DELAY_SPREAD_CLASS, ui::SCREEN_DELAY_SPREAD)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenOnDraw, Geiger, ui::GEIGER_CLASS, ui::SCREEN_GEIGER)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenOnDraw, Security, ui::SECURITY_CLASS, ui::SCREEN_SECURITY)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenOnDraw, Usage, ui::USAGE_CLASS, ui::SCREEN_USAGE)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenOnDraw, Utilize, ui::UTILIZE_CLASS, ui::SCREEN_UTILIZE)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenOnDraw, Options, ui::OPTIONS_CLASS, ui::SCREEN_OPTIONS)->Unit(benchmark::kMicrosecond);

}  // namespace
