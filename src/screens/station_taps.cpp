/*
 * Turns a tap's point into a channel, the survey-all box or a row. StationTapAt picks the band
 * from y, then ChannelCellAt looks only at x and RowAt only at y; the lines around the bands give
 * nothing.
 */
#include "screens/station_taps.h"

namespace screens {
namespace {

constexpr int kCellWidth = 17;  // channel c covers 17c - 16 <= x < 17c
constexpr int kStripEnd = 238;
constexpr int kListLeft = 47;  // the row area lies strictly between the outer column lines
constexpr int kListRight = 202;
constexpr int kListTop = 95;
constexpr int kRowBottoms[] = {120, 145, 170, 195, 220, 245};

std::optional<StationTap> ChannelCellAt(int x) {
  // x 17 is a separator and gives nothing; x 18 gives 18 / 17 + 1 = channel 2.
  if (x < 1 || x >= kStripEnd || x % kCellWidth == 0) return std::nullopt;
  return StationTap{StationTap::Area::Channel, x / kCellWidth + 1};
}

std::optional<StationTap> RowAt(int y) {
  int row = 1;
  for (int bottom : kRowBottoms) {
    if (y < bottom) return StationTap{StationTap::Area::Row, row};
    ++row;
  }
  return std::nullopt;
}

}  // namespace

std::optional<StationTap> StationTapAt(gdi::Point p) {
  if (p.y > 22 && p.y < 44) return ChannelCellAt(p.x);
  if (p.y > 45 && p.y < 67) return StationTap{StationTap::Area::Channel, SURVEY_ALL};
  if (p.x > kListLeft && p.x < kListRight && p.y >= kListTop) return RowAt(p.y);
  return std::nullopt;
}

}  // namespace screens
