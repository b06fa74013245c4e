// The band and channel sweeps computed from the scene.
//
// Each sample adds up, in milliwatts, the noise floor, every transmitter caught transmitting
// during the sweep (its 802.11b spectral mask placed at its level) and every interferer that is
// on; then the receiver's noise is added in dB.
#pragma once

#include "boardkit/messages/sweep_messages.h"
#include "boardsim/scene/radio_scene.h"
#include "boardsim/sim/sim_random.h"

namespace boardsim {

// Level relative to the peak of an 802.11b transmission `offsetMhz` from its centre: a rounded
// top, steep edges at 11 MHz, the -30 dBr step out to 22 MHz and -50 dBr beyond, as the
// transmit mask allows.
double DsssMaskDb(double offsetMhz);

class SpectrumModel {
 public:
  SpectrumModel(const RadioScene& scene, SimRandom& random) : scene_(scene), random_(random) {}

  boardkit::BandSweep Band(boardkit::SimMillis now);
  boardkit::ChannelSweep Channel(int channel, boardkit::SimMillis now);

 private:
  struct Source {
    double centreMhz;
    double levelDbm;
    double widthMhz;
    enum { Dsss, Hump, Line } shape;
  };

  // The sources caught by one sweep; drawn once per sweep so that a sweep is self-consistent.
  std::vector<Source> CatchSources(boardkit::SimMillis now);
  double SampleDbm(const std::vector<Source>& sources, double mhz);

  const RadioScene& scene_;
  SimRandom& random_;
};

}  // namespace boardsim
