/*
 * Simulates what a sweeping receiver would show of the scene. A sweep first draws which
 * transmitters and interferers it hears and at what level, then evaluates that one list at every
 * sample frequency. Powers are summed in milliwatts, because dBm values cannot be added directly,
 * and the total is turned back into dBm. The draws come in a fixed order from a shared random
 * source, so adding, removing or reordering one changes everything drawn after it from the same
 * seed.
 */
#include "boardsim/scene/spectrum_model.h"

#include "air/channel_plan.h"

#include <algorithm>
#include <cmath>

namespace boardsim {
namespace {

constexpr double DSSS_HALF_WIDTH_MHZ = 11.0;
constexpr double DSSS_OUTER_MHZ = 22.0;
// A sweep dwells long enough on each frequency to catch a busy transmitter more often than not.
constexpr double MIN_CATCH_CHANCE = 0.35;
constexpr double MAX_CATCH_CHANCE = 0.95;
constexpr double CATCH_CHANCE_PER_FRAME = 0.03;
constexpr double MICROWAVE_RIPPLE_DB = 4.0;

double ToMilliwatts(double dbm) { return std::pow(10.0, dbm / 10.0); }
double ToDbm(double mw) { return 10.0 * std::log10(std::max(mw, 1e-20)); }

}  // namespace

// The pieces meet at -3 dB at 8 MHz and at -30 dB at 11 MHz, then slope to -45 dB at 22 MHz. Just
// beyond that the level drops to -50 dB and falls 1 dB per MHz until it stays at -70 dB from 42
// MHz on.
double DsssMaskDb(double offsetMhz) {
  const double f = std::abs(offsetMhz);
  if (f <= 8.0) return -3.0 * (f / 8.0) * (f / 8.0);
  if (f <= DSSS_HALF_WIDTH_MHZ) return -3.0 - 27.0 * (f - 8.0) / 3.0;
  if (f <= DSSS_OUTER_MHZ) return -30.0 - 15.0 * (f - DSSS_HALF_WIDTH_MHZ) / 11.0;
  return -50.0 - std::min(20.0, f - DSSS_OUTER_MHZ);
}

std::vector<SpectrumModel::Source> SpectrumModel::CatchSources(boardkit::SimMillis now) {
  std::vector<Source> sources;
  for (const Transmitter& t : scene_.Transmitters()) {
    if (!scene_.IsOnAir(t)) continue;
    double framesPerSecond = t.radio->dataFramesPerSecond;
    // The interval counts units of 1.024 ms: 100 units are 102.4 ms, or about 9.8 beacons a
    // second. With no data frames that makes the chance 0.35 + 0.03 * 9.8, about 0.64; from 20
    // frames a second it stays at 0.95.
    if (t.IsAccessPoint()) framesPerSecond += 1000.0 / (t.accessPoint->beaconIntervalTu * 1.024);
    const double chance = std::clamp(MIN_CATCH_CHANCE + CATCH_CHANCE_PER_FRAME * framesPerSecond, MIN_CATCH_CHANCE,
                                     MAX_CATCH_CHANCE);
    if (!random_.Chance(chance)) continue;
    sources.push_back({static_cast<double>(air::ChannelCentreMhz(t.channel)), scene_.LevelAt(t, now) + random_.Gaussian(1.5), DSSS_HALF_WIDTH_MHZ,
                       Source::Dsss});
  }
  for (const Interferer& in : scene_.GetScenario().interferers) {
    if (!random_.Chance(in.dutyCycle)) continue;
    if (in.kind == InterfererKind::Microwave) {
      // A magnetron's carrier wanders with the mains cycle, so its hump moves from sweep to sweep.
      sources.push_back({in.centreMhz + random_.Gaussian(in.widthMhz / 8), in.levelDbm + random_.Gaussian(2.0),
                         in.widthMhz, Source::Hump});
    } else {
      sources.push_back({in.centreMhz, in.levelDbm + random_.Gaussian(0.5), in.widthMhz, Source::Line});
    }
  }
  return sources;
}

double SpectrumModel::SampleDbm(const std::vector<Source>& sources, double mhz) {
  double mw = ToMilliwatts(scene_.GetScenario().noiseFloorDbm);
  for (const Source& s : sources) {
    const double offset = mhz - s.centreMhz;
    double db = 0;
    switch (s.shape) {
      case Source::Dsss:
        db = DsssMaskDb(offset);
        break;
      case Source::Hump: {
        const double x = offset / (s.widthMhz / 2);
        db = -10.0 * x * x + random_.Gaussian(MICROWAVE_RIPPLE_DB / 2);
        break;
      }
      case Source::Line: {
        const double x = offset / (s.widthMhz / 2);
        db = -10.0 * x * x;
        break;
      }
    }
    // Contributions 80 dB or more below the peak are dropped, which ends a line about 1.4 widths
    // from its centre. The DSSS mask bottoms out at -70 dB, so it is never cut off here.
    if (db > -80.0) mw += ToMilliwatts(s.levelDbm + db);
  }
  return ToDbm(mw) + random_.Gaussian(scene_.GetScenario().noiseSigmaDb);
}

boardkit::BandSweep SpectrumModel::Band(boardkit::SimMillis now) {
  const std::vector<Source> sources = CatchSources(now);
  boardkit::BandSweep sweep{};
  for (std::size_t i = 0; i < sweep.size(); ++i) sweep[i] = SampleDbm(sources, boardkit::BandSampleMhz(i));
  return sweep;
}

boardkit::ChannelSweep SpectrumModel::Channel(int channel, boardkit::SimMillis now) {
  const std::vector<Source> sources = CatchSources(now);
  boardkit::ChannelSweep sweep{};
  const double centre = air::ChannelCentreMhz(channel);
  for (std::size_t i = 0; i < sweep.size(); ++i) sweep[i] = SampleDbm(sources, boardkit::ChannelSampleMhz(centre, i));
  return sweep;
}

}  // namespace boardsim
