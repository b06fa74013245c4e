// Where the GPS receiver is along the scenario's track, and what it reports there.
#pragma once

#include <cstdint>

#include "boardkit/behaviour/sim_time.h"
#include "boardkit/messages/gps_record_message.h"
#include "boardsim/scene/scenario.h"

namespace boardsim {

// The report at `now`: position interpolated between the track's points, speed and heading from
// the leg it is on, and the date and time of `unixStartSeconds` (UTC) plus `now`.
boardkit::GpsFix GpsFixAt(const GpsTrack& track, std::int64_t unixStartSeconds, boardkit::SimMillis now);

// Seconds since 1970 of a UTC date and time.
std::int64_t UnixSecondsOf(const boardkit::GpsFix& dateTime);

}  // namespace boardsim
