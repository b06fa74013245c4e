// The correlation profile the board measures for each captured frame: 44 values, four per chip,
// from two chips before the main path to eight chips after it, so the main path peaks at value 8.
//
// Each path (the direct one and every echo) adds the correlator's triangle, one chip wide on
// either side, at its delay and strength; the Barker code's sidelobes and the receiver's noise
// fill the rest, more of it the weaker the signal.
#pragma once

#include "boardkit/messages/capture_message.h"
#include "boardsim/scene/scenario.h"
#include "boardsim/sim/sim_random.h"

namespace boardsim {

constexpr int PROFILE_SAMPLES_PER_CHIP = 4;
constexpr int PROFILE_MAIN_PATH_INDEX = 8;
constexpr double CHIP_RATE_MHZ = 11.0;
constexpr double PROFILE_SAMPLE_NS = 1000.0 / (CHIP_RATE_MHZ * PROFILE_SAMPLES_PER_CHIP);  // about 22.7 ns

// `snrDb`: the frame's level above the noise floor.
boardkit::CorrelationProfile MakeCorrelationProfile(const std::vector<Echo>& echoes, double snrDb, SimRandom& random);

}  // namespace boardsim
