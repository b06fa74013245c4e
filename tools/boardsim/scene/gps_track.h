// Where the GPS receiver is along the scenario's track, and what it reports there.
#pragma once

#include <cstdint>

#include "messages/gps_record_message.h"
#include "scene/scenario.h"
#include "sim/sim_time.h"

namespace boardsim {

// The report at `now`: position interpolated between the track's points, speed and heading from
// the leg it is on, and the date and time of `unixStartSeconds` (UTC) plus `now`.
GpsFix GpsFixAt(const GpsTrack& track, std::int64_t unixStartSeconds, SimMillis now);

// Seconds since 1970 of a UTC date and time.
std::int64_t UnixSecondsOf(const GpsFix& dateTime);

}  // namespace boardsim
