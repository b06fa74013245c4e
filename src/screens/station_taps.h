// Where a tap on the station list lands: a channel of the strip, the survey-all box, or a row of
// the list. The grid lines between the channel cells belong to no channel, so a tap on a line
// never picks the neighbour the user did not aim at.
#pragma once

#include <optional>

#include "platform/gdi/geometry.h"

namespace screens {

// The survey-all box's choice: every channel.
inline constexpr int SURVEY_ALL = 0;
// The band under the fifth row down to the footer: a row no record ever fills.
inline constexpr int EMPTY_ROW = 6;

struct StationTap {
  enum class Area { Channel, Row };
  Area area;
  int number;  // the channel 1 to 14 or SURVEY_ALL; the row 1 to EMPTY_ROW
};

// The area the point acts on, or nothing.
std::optional<StationTap> StationTapAt(gdi::Point point);

}  // namespace screens
