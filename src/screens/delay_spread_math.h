// The RMS delay spread of a correlation profile and where the delay-spread screen draws it: the
// spread is the standard deviation of the profile's sample positions weighted by their values,
// in profile samples (about 22.7 ns each).
#pragma once

#include <cstdint>
#include <optional>

#include "model/selected_ap.h"

namespace screens {

// The bins of the histogram, one per profile sample; larger spreads count in the last.
inline constexpr int DELAY_SPREAD_BINS = model::PROFILE_POINTS;

// The spread with the weighted mean and mean square truncated to whole samples, as the display
// has always shown it; nothing for an all-zero profile, which has no spread.
std::optional<std::uint16_t> RmsDelaySpread(const std::uint16_t (&profile)[model::PROFILE_POINTS]);

// The histogram bin a stored spread counts in.
int DelaySpreadBin(int spread);

// The y of a history value on the trace; an empty slot (-1) lies just under the base line.
int DelaySpreadTraceY(int value);

// The top of the bar for a spread, 70 pixels for 44 samples up from y 84.
int DelaySpreadBarTop(unsigned spread);

}  // namespace screens
