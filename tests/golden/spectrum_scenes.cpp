// The spectrum screens: the band spectrum, the channel spectrum and the utilization by rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "golden_image.h"
#include "golden_scenarios.h"
#include "golden_scene.h"
#include "model/dispatcher.h"
#include "platform/window/messages.h"
#include "support/ui_targets.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace golden {
namespace {

using kq3test::LiveSwitchTap;
using kq3test::PeakHoldSwitchTap;
using kq3test::VisibleSwitchTap;

// A band sweep: a noise floor with the main lobe of each transmitter's channel above it.
struct Lobe {
  int channel;
  int peakDbm;
};
std::array<int, 273> Sweep(std::initializer_list<Lobe> lobes) {
  std::array<int, 273> dbm{};
  for (int i = 0; i < 273; ++i) {
    int level = -94 + (i * 37) % 7 - 3;
    for (const Lobe& lobe : lobes) {
      const int centreMhz = lobe.channel == 14 ? 2484 : 2407 + 5 * lobe.channel;
      const int d = i - (centreMhz - 2401) * 273 / 94;
      level = std::max(level, lobe.peakDbm - d * d / 24 + (i * 13) % 3);
    }
    dbm[i] = level;
  }
  return dbm;
}

// A channel sweep, 22 MHz in 64 samples: the tuned transmitter's lobe, its peak `offset` samples
// off the centre, and the skirt of a neighbour `neighbourOffset` samples away, over the floor.
std::array<int, 64> ChannelSweep(int peakDbm, int offset, int neighbourDbm, int neighbourOffset) {
  std::array<int, 64> dbm{};
  for (int i = 0; i < 64; ++i) {
    const int d = i - 32 - offset;
    const int n = i - 32 - neighbourOffset;
    const int floor = -95 + (i * 29) % 5;
    dbm[i] = std::max({floor, peakDbm - d * d / 40 + (i * 11) % 3, neighbourDbm - n * n / 40});
  }
  return dbm;
}

}  // namespace

// Trace 1 frozen on the first sweep, trace 2 frozen on the second, trace 3 live with peak hold
// over two more; the shade on channel 6, the marker found by PEAK SEARCH, the marker number 2.
void DrawSpectrum(png::RgbImage& picture) {
  Scene scene;
  window::View* spectrum = scene.Show(ui::SPECTRUM_CLASS, ui::SCREEN_SPECTRUM);
  ASSERT_NE(spectrum, nullptr);
  Canvas canvas;
  scene.Send(model::BOARD_BAND_SWEEP, BandSweepMessage(Sweep({{1, -55}, {6, -62}, {11, -70}})));
  Scene::Draw(*spectrum, canvas);

  Scene::Tap(*spectrum, LiveSwitchTap(2));
  Scene::Tap(*spectrum, VisibleSwitchTap(2));
  scene.Send(model::BOARD_BAND_SWEEP, BandSweepMessage(Sweep({{1, -66}, {6, -49}, {11, -76}})));
  Scene::Draw(*spectrum, canvas);

  Scene::Tap(*spectrum, LiveSwitchTap(3));
  Scene::Tap(*spectrum, VisibleSwitchTap(3));
  Scene::Tap(*spectrum, PeakHoldSwitchTap(3));
  scene.Send(model::BOARD_BAND_SWEEP, BandSweepMessage(Sweep({{4, -60}, {11, -44}})));
  Scene::Draw(*spectrum, canvas);
  scene.Send(model::BOARD_BAND_SWEEP, BandSweepMessage(Sweep({{1, -52}, {9, -58}})));
  Scene::Draw(*spectrum, canvas);

  for (int i = 0; i < 5; ++i) Scene::Key(*spectrum, window::VK_RIGHT);
  Scene::Tap(*spectrum, kq3test::PEAK_SEARCH_TAP);
  Scene::Tap(*spectrum, kq3test::INC_BOX_TAP);
  Scene::Tap(*spectrum, kq3test::INC_BOX_TAP);
  Scene::Draw(*spectrum, canvas);
  picture = ToImage(canvas.bitmap);
}

// The band screen's shade moved to channel 11 and SINGLE pressed; then channel 11 swept: trace 1
// frozen on the first sweep, trace 2 frozen on a second with a neighbour on channel 13 rising, trace
// 3 live with peak hold over two more; the marker found by PEAK SEARCH, the marker number 2.
void DrawChannelSpectrum(png::RgbImage& picture) {
  Scene scene;
  window::View* band = scene.Show(ui::SPECTRUM_CLASS, ui::SCREEN_SPECTRUM);
  ASSERT_NE(band, nullptr);
  for (int i = 0; i < 10; ++i) Scene::Key(*band, window::VK_RIGHT);
  Scene::Key(*band, window::VK_UP);
  window::View* channel = scene.Shown(ui::SPECTRUM_CH_CLASS);
  ASSERT_NE(channel, nullptr) << "SINGLE did not open the channel spectrum";
  scene.Tune(11);  // where the board goes for the shaded channel

  Canvas canvas;
  scene.Send(model::BOARD_CHANNEL_SWEEP, ChannelSweepMessage(11, ChannelSweep(-50, 0, -99, 40)));
  Scene::Draw(*channel, canvas);

  Scene::Tap(*channel, LiveSwitchTap(2));
  Scene::Tap(*channel, VisibleSwitchTap(2));
  scene.Send(model::BOARD_CHANNEL_SWEEP, ChannelSweepMessage(11, ChannelSweep(-58, -2, -63, 30)));
  Scene::Draw(*channel, canvas);

  Scene::Tap(*channel, LiveSwitchTap(3));
  Scene::Tap(*channel, VisibleSwitchTap(3));
  Scene::Tap(*channel, PeakHoldSwitchTap(3));
  scene.Send(model::BOARD_CHANNEL_SWEEP, ChannelSweepMessage(11, ChannelSweep(-46, 3, -80, 34)));
  Scene::Draw(*channel, canvas);
  scene.Send(model::BOARD_CHANNEL_SWEEP, ChannelSweepMessage(11, ChannelSweep(-55, -4, -70, 32)));
  Scene::Draw(*channel, canvas);

  Scene::Tap(*channel, kq3test::PEAK_SEARCH_TAP);
  for (int i = 0; i < 2; ++i) Scene::Tap(*channel, kq3test::INC_BOX_TAP);
  Scene::Draw(*channel, canvas);
  picture = ToImage(canvas.bitmap);
}

// What the board counted at each rate on five channels, shown on the 10 % scale (one tap on the
// grid): a full column on channel 6, one that overflows the scale on channel 11, the board last on
// channel 6.
void DrawUtilization(png::RgbImage& picture) {
  struct Counted {
    std::uint8_t channel;
    std::array<std::uint32_t, 4> counts;  // 1, 2, 5.5 and 11 Mb/s
  };
  constexpr Counted kCounted[] = {
      {1, {2500, 2500, 6875, 27500}}, {3, {1250, 0, 0, 0}},          {9, {0, 750, 0, 13750}},
      {11, {5000, 7500, 11000, 55000}}, {6, {3750, 5000, 13750, 41250}},
  };
  Scene scene;
  window::View* utilize = scene.Show(ui::UTILIZE_CLASS, ui::SCREEN_UTILIZE);
  ASSERT_NE(utilize, nullptr);
  for (const Counted& c : kCounted) {
    scene.Tune(c.channel);
    scene.Send(model::BOARD_RATE_COUNTERS, RateCountersMessage(c.counts));
  }
  Scene::Tap(*utilize, {120, 120});
  picture = Scene::Drawn(*utilize);
}

}  // namespace golden
